// Shared steps of the decryption scenarios: containers made by the program's own
// encryption through its dialogs, the decryption-key dialog, the opening lines of a
// restoration, and the comparison of restored files with the sources they came from.
#pragma once

#include "encrypt_scenario_steps.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e::scenario {

inline constexpr wchar_t kDecryptKeyCaption[] = L"復号キーの入力";
inline constexpr char kDecryptCancelLine[] = "ユーザーの操作により復号処理を中止しました。";
inline constexpr char kKeyMismatchMessage[] = "復号キーが一致しません。";

// A source tree below D:\DATA\<name> with its state before any run.
struct PlainTree {
    std::wstring sentFolder;  // D:\DATA\<name>, the one input
    std::vector<SourceFile> files;
    std::map<std::wstring, FileState> before;  // by path relative to sentFolder
};

// The tree of MakeSourceTree below D:\DATA\<name>.
PlainTree MakePlainTree(const MappedDrive& drive, const std::wstring& name = L"proj");

// Encrypts `input` into one gathered container at `containerPath` through the key
// dialog and the Save-As dialog; the run must succeed.
void EncryptGathered(const std::wstring& input, const std::wstring& containerPath,
                     const std::string& key = kScenarioKey);
// Encrypts `input` into one container per file below `destination` (chosen in the
// folder browser); the run must succeed.
void EncryptSingleFiles(const std::wstring& input, const std::wstring& destination,
                        const std::string& key = kScenarioKey);

// Waits for the decryption-key dialog (null when the program ended without it).
HWND WaitForDecryptKeyDialog(const TargetProcess& vornakel);
// Types `key`, sets the same-key box when `sameKeyForAll` has a value, takes a
// picture when `pictureName` is given and presses OK; the dialog must close.
void EnterDecryptionKey(HWND dialog, const std::string& key, std::optional<bool> sameKeyForAll = std::nullopt,
                        const std::wstring& pictureName = {});

// Restores a gathered container: types the scenario key, chooses `folder` in the
// folder browser and waits for the result dialog, which it returns (null, with the
// failure recorded and the program's windows described, when a window did not come).
HWND RestoreInto(const TargetProcess& vornakel, const std::wstring& folder);

// The lines that open a restoration once the key is proven and the destination settled.
std::vector<std::string> RestoreOpening(const std::wstring& containerPath, int fileCount,
                                        const std::wstring& destination);
// The lines of the result text from `first` on, sorted (file order is the file system's).
std::vector<std::string> SortedLinesFrom(const std::vector<std::string>& lines, size_t first);
// "<prefix><file name>" for every file of the tree, sorted.
std::vector<std::string> SortedFileLines(const PlainTree& tree, const std::string& prefix);

// Every file of `tree` restored below `restoredFolder` (the counterpart of its sent
// folder): same bytes, attributes, write and creation time (whole seconds: the format
// keeps seconds), and the access time the container stored. The creation times can
// only differ where the file system keeps them (test_support::CreationTimesKept);
// elsewhere both sides report the write time.
void ExpectTreeRestored(const PlainTree& tree, const std::wstring& restoredFolder, const StoredContainer& stored);
// One restored file compared with its source state and stored entry.
void ExpectFileRestored(const FileState& source, const StoredEntry& entry, const std::wstring& restoredPath);

}  // namespace e2e::scenario
