// Shared steps of the scenarios run by an ordinary account (scripts/wine-run-ordinary):
// the program installed in a read-only "C:\Program Files\Vornakel" below a read-only
// C:\, a drive whose root refuses new files while the folders below it take them, and
// the wait for a run's end that names a refusal by the program at once.
#pragma once

#include "decrypt_scenario_steps.h"

#include <optional>
#include <string>
#include <vector>

namespace e2e::scenario {

inline constexpr wchar_t kProgramFolder[] = L"C:\\Program Files\\Vornakel";
inline constexpr wchar_t kMessageBoxCaption[] = L"Vornakel";

// A mapped drive with the source tree below D:\DATA\proj and the user's own folder
// D:\work; LockDriveRoot() then makes D:\ refuse new files, as Windows refuses a
// standard user new files in the root of a drive it formatted.
class OrdinaryUserScenario : public ::testing::Test {
protected:
    void SetUp() override;
    // From here on D:\ refuses new files; D:\work and D:\DATA still take them.
    void LockDriveRoot();
    // The names directly in D:\, sorted (folders end with a backslash).
    std::vector<std::wstring> NamesInDriveRoot() const;

    MappedDrive m_drive = MappedDrive::Create();
    PlainTree m_tree;
    std::wstring m_work;

private:
    std::optional<ReadOnlyFolder> m_lockedRoot;
};

// Waits for the result dialog of the run. When the program shows a message box
// instead (it refused the destination), that is recorded as a failure with the box's
// text, and null comes back.
HWND WaitForResultUnlessRefused(const TargetProcess& vornakel);

// The result dialog holds success lines only.
void ExpectOnlySuccess(const std::string& resultText);

}  // namespace e2e::scenario
