// One run for containers opened together (os/single_instance.h): a start whose
// inputs are all containers hands them to the process of this user and session that
// is still gathering, and ends without a window; or it becomes the gatherer itself
// and takes over the containers of the processes started after it, until its first
// key dialog is answered. The one key dialog with "全ファイルに同じ復号キーを使用する"
// then serves them all, and one result dialog lists them all.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "dialogs/modal_questions.h"

class CStringArray;

namespace app {

// The base of the objects' names.
inline constexpr wchar_t kOneRunName[] = L"Vornakel.OneRun";

enum class StartRole {
    Alone,      // inputs that are not all containers, or none: nothing is gathered
    Gatherer,   // this process takes over the containers of later ones
    HandedOver  // another process took the inputs: this one ends at once
};

// Decides the role of a start with `inputs` (full paths) and, as gatherer, keeps the
// receiver until the run ends.
StartRole TakeStartRole(const CStringArray& inputs);

// After the scan, which owns the counters until then: every container taken over is
// counted into ContainerCount and, when its header can be read, ContainerEntryTotal,
// now and as it comes, and a key dialog that is open offers its same-key box.
void OpenCounts();

// Containers taken over (and counted) and not yet handed to the run.
std::vector<std::wstring> TakeGatheredContainers();

// Ends the gathering: later starts run on their own. Paths taken over until now stay
// for TakeGatheredContainers.
void StopGathering();

// At the end of a run: containers taken over that the run did not reach (it ended
// before its decryption phase) are handed back to a new process of the program, so
// that none is lost. Then the gathering ends.
void HandBackUngathered();

// The questions of a gathering run: the ones in effect when it is made, and the end
// of the gathering once the first key dialog is answered (OK or Cancel).
class GatheringQuestions : public dialogs::ModalQuestions {
public:
    GatheringQuestions();
    INT_PTR AskEncryptionKey(std::wstring& key) override;
    INT_PTR AskDecryptionKey(const std::wstring& containerPath, cipher::ContainerFormat format,
                             std::wstring& key) override;
    bool AskSavePath(const dialogs::SaveAsQuestion& question, std::wstring& chosen) override;
    bool AskFolder(const dialogs::FolderQuestion& question, std::wstring& chosen) override;
    dialogs::FolderChoice ChooseFolder(const dialogs::FolderQuestion& question, std::wstring& chosen) override;
    int AskMessage(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) override;

private:
    dialogs::ModalQuestions& m_answerer;
};

}  // namespace app
