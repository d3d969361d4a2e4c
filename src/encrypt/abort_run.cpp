/*
 * Rolls back a stopped encryption run. AbortRun closes the run's files and deletes the temporary
 * copy. A gathered container goes to DiscardGatheredContainer; otherwise each single-file
 * container and the half-written temporary are deleted, and their folders are collected in
 * rollbackFolders. RemoveEmptiedFolders then walks that list backwards. The result log gets either
 * the files that stayed or one line saying the containers were removed.
 */
#include "encrypt/abort_run.h"

#include <algorithm>
#include <string>
#include <vector>

#include "state/job_state.h"
#include "os/file_services.h"
#include "dialogs/run_progress.h"
#include "dialogs/bar_steps.h"
#include "encrypt/encrypt_log.h"
#include "encrypt/encrypt_run.h"
#include "encrypt/gathered_container.h"
#include "os/part_file.h"
#include "os/path_split.h"
#include "encrypt/source_access.h"
#include "framework/string_array.h"

namespace encrypt {

namespace {

// A linear, case-insensitive search, so rollbackFolders holds no two spellings of one folder that
// differ only in letter case.
bool Listed(const CStringArray& list, const std::wstring& text)
{
    for (int i = 0; i < list.Count(); ++i) {
        if (os::SameIgnoringCase(list.At(i), text)) return true;
    }
    return false;
}

// Only folders this run created qualify; a folder that existed before the run is never removed.
bool CreatedByRun(const EncryptRun& run, const std::wstring& folder)
{
    return std::any_of(run.createdFolders.begin(), run.createdFolders.end(),
                       [&](const std::wstring& created) { return os::SameIgnoringCase(created, folder); });
}

// Without a progress dialog the deletions happen silently.
void ShowDeletion(dialogs::RunProgress* progress, const os::PathParts& container)
{
    if (progress == nullptr) return;
    progress->ShowStage(L"ファイルを削除しています。", L"パス：" + container.Parent(),
                        L"ファイル：" + container.FileName());
}

// The folder of a removed file joins the folders the roll-back looks at, once.
void NoteFolder(const os::PathParts& parts, CStringArray& rollbackFolders)
{
    const std::wstring folder = parts.Parent();
    if (!Listed(rollbackFolders, folder)) rollbackFolders.Append(folder);
}

// Only a delete that failed for a reason other than absence lands in stayed, with its error code,
// for LogContainersNotRemoved.
void RemoveOne(const std::wstring& path, std::vector<NotRemoved>& stayed)
{
    if (os::RemovePartFile(path)) return;
    const DWORD error = os::LastError();
    // Gone already (another program took it away) is what the roll-back wanted.
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) stayed.push_back({path, error});
}

void DeleteContainers(EncryptRun& run, const CStringArray& createdContainers, CStringArray& rollbackFolders,
                      std::vector<NotRemoved>& stayed)
{
    dialogs::RunProgress* progress = theJobState->ActiveProgressDlg;
    dialogs::BarSteps steps(progress, static_cast<uint64_t>(createdContainers.Count()));
    // A cancel request means nothing while the run is undone.
    if (progress != nullptr) progress->EnableCancel(false);
    for (int i = 0; i < createdContainers.Count(); ++i) {
        const std::wstring& container = createdContainers.At(i);
        // The bar advances before the delete, so a failed delete still counts as one step.
        steps.Step();
        const os::PathParts parts = os::SplitIntoParts(container);
        ShowDeletion(progress, parts);
        RemoveOne(container, stayed);
        // The folder is noted even when the delete failed; RemoveEmptyFolder later refuses it
        // while the file is still inside.
        NoteFolder(parts, rollbackFolders);
    }
    // The container that was being written when the run stopped, still under its
    // temporary name (or not even that, when its creation failed).
    if (!run.containerPart.empty()) RemoveOne(run.containerPart, stayed);
    // containerDue is the intended final name; its folder may have been created for it, so it
    // joins the list even though nothing reached it.
    if (!run.containerDue.empty()) NoteFolder(os::SplitIntoParts(run.containerDue), rollbackFolders);
    // Clearing both keeps a later AbortRun call from trying these paths again.
    run.containerPart.clear();
    run.containerDue.clear();
    steps.Finish();
}

void RemoveEmptiedFolders(const EncryptRun& run, const CStringArray& rollbackFolders)
{
    const std::wstring destination = theJobState->DestFolder;
    // Last to first. When a subfolder was noted after its parent, the child is tried first, e.g.
    // [D\a, D\a\b] tries D\a\b, then D\a.
    for (int i = rollbackFolders.Count() - 1; i >= 0; --i) {
        const std::wstring& folder = rollbackFolders.At(i);
        if (os::SameIgnoringCase(folder, destination) || !CreatedByRun(run, folder)) continue;
        os::RemoveEmptyFolder(folder.c_str());  // refused while anything is inside
    }
}

}  // namespace

void AbortRun(EncryptRun& run, const CStringArray& createdContainers, CStringArray& rollbackFolders)
{
    // The handles are released first, because Windows refuses to delete a file the run still holds
    // open.
    run.source.Reset();
    run.container.Reset();
    DeleteTempCopy(run.tempCopy);
    // A gathered run has a single container, and its discard handles it, so the single-file
    // deletion and the log lines below are skipped.
    if (run.gathered) {
        DiscardGatheredContainer(run);
        return;
    }
    // This must be computed before DeleteContainers, which clears containerPart.
    const bool anyCreated = createdContainers.Count() > 0 || !run.containerPart.empty();
    std::vector<NotRemoved> stayed;
    DeleteContainers(run, createdContainers, rollbackFolders, stayed);
    RemoveEmptiedFolders(run, rollbackFolders);
    if (!stayed.empty()) {
        LogContainersNotRemoved(stayed);
    } else if (anyCreated) {
        LogContainersRemoved();
    }
}

}  // namespace encrypt
