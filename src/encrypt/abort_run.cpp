#include "encrypt/abort_run.h"

#include <algorithm>
#include <string>

#include "state/job_state.h"
#include "os/file_services.h"
#include "dialogs/run_progress.h"
#include "dialogs/bar_steps.h"
#include "encrypt/encrypt_log.h"
#include "encrypt/encrypt_run.h"
#include "encrypt/gathered_container.h"
#include "os/path_split.h"
#include "encrypt/source_access.h"
#include "framework/string_array.h"

namespace encrypt {

namespace {

bool Listed(const CStringArray& list, const std::wstring& text)
{
    for (int i = 0; i < list.Count(); ++i) {
        if (os::SameIgnoringCase(list.At(i), text)) return true;
    }
    return false;
}

bool CreatedByRun(const EncryptRun& run, const std::wstring& folder)
{
    return std::any_of(run.createdFolders.begin(), run.createdFolders.end(),
                       [&](const std::wstring& created) { return os::SameIgnoringCase(created, folder); });
}

void ShowDeletion(dialogs::RunProgress* progress, const os::PathParts& container)
{
    if (progress == nullptr) return;
    progress->ShowStage(L"ファイルを削除しています。", L"パス：" + container.Parent(),
                        L"ファイル：" + container.FileName());
}

void DeleteContainers(EncryptRun& run, const CStringArray& createdContainers, CStringArray& rollbackFolders)
{
    dialogs::RunProgress* progress = theJobState->ActiveProgressDlg;
    dialogs::BarSteps steps(progress, static_cast<uint64_t>(createdContainers.Count()));
    // A cancel request means nothing while the run is undone.
    if (progress != nullptr) progress->EnableCancel(false);
    for (int i = 0; i < createdContainers.Count(); ++i) {
        const std::wstring& container = createdContainers.At(i);
        steps.Step();
        const os::PathParts parts = os::SplitIntoParts(container);
        ShowDeletion(progress, parts);
        if (!os::SameIgnoringCase(container, run.uncreatedContainer)) os::RemoveFile(container.c_str());
        const std::wstring folder = parts.Parent();
        if (!Listed(rollbackFolders, folder)) rollbackFolders.Append(folder);
    }
    steps.Finish();
}

void RemoveEmptiedFolders(const EncryptRun& run, const CStringArray& rollbackFolders)
{
    const std::wstring destination = theJobState->DestFolder;
    for (int i = rollbackFolders.Count() - 1; i >= 0; --i) {
        const std::wstring& folder = rollbackFolders.At(i);
        if (os::SameIgnoringCase(folder, destination) || !CreatedByRun(run, folder)) continue;
        os::RemoveEmptyFolder(folder.c_str());  // refused while anything is inside
    }
}

bool AnyContainerCreated(const EncryptRun& run, const CStringArray& createdContainers)
{
    for (int i = 0; i < createdContainers.Count(); ++i) {
        if (!os::SameIgnoringCase(createdContainers.At(i), run.uncreatedContainer)) return true;
    }
    return false;
}

}  // namespace

void AbortRun(EncryptRun& run, const CStringArray& createdContainers, CStringArray& rollbackFolders)
{
    run.source.Reset();
    run.container.Reset();
    DeleteTempCopy(run.tempCopy);
    if (run.gathered) {
        DiscardGatheredContainer(run);
        return;
    }
    DeleteContainers(run, createdContainers, rollbackFolders);
    RemoveEmptiedFolders(run, rollbackFolders);
    if (AnyContainerCreated(run, createdContainers)) LogContainersRemoved();
}

}  // namespace encrypt
