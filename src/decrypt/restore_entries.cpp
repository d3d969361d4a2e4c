#include "decrypt/restore_entries.h"

#include "state/job_state.h"
#include "decrypt/decrypt_codes.h"
#include "decrypt/decrypt_log.h"
#include "decrypt/restore_file.h"
#include "decrypt/restore_folder.h"
#include "decrypt/stored_record.h"
#include "dialogs/run_progress.h"
#include "os/session_end.h"

namespace decrypt {

namespace {

// What the system shows of a run that holds up the end of the session.
constexpr wchar_t kRestoringReason[] =
    L"復号処理中です。強制的に終了すると、復号中のファイルは削除されます（復号を終えたファイルは残ります）。";

// Before each file: a pending cancel request is confirmed or withdrawn.
bool CancelConfirmed(HWND owner)
{
    dialogs::RunProgress* progress = theJobState->ActiveProgressDlg;
    if (progress == nullptr || !progress->ConfirmCancel(owner, theJobState->CaptionText)) return false;
    LogDecryptionCancelled();
    return true;
}

int Ended(ContainerReading& container, int code)
{
    // A sealed container that was changed or damaged has had its line; it ends, and
    // the run goes on with the next container.
    if (container.FoundChangedOrDamaged()) code = kContainerDone;
    if (code == kFileRecordFailed || code == kFolderRecordFailed) LogCannotContinue();
    container.Close();
    return code;
}

// One file record: read, confined, restored. False when the container must end.
bool HandleFileRecord(ContainerReading& container, const std::wstring& destination, FileRecordsState& state)
{
    StoredRecord record;
    if (ReadStoredRecord(container, record) != RecordRead::Read) return false;
    if (!record.Confined()) {
        LogRefusedPath(record.refusal, record.storedPath);
        if (!PassOverContent(container)) return false;
    } else if (RestoreFile(container, record, destination, state) == FileOutcome::Stop) {
        return false;
    }
    ++theJobState->EntriesDone;
    return true;
}

enum class FolderStep { Next, End, Stop };

FolderStep HandleFolderRecord(ContainerReading& container, const std::wstring& destination, OutputVolumes& volumes)
{
    StoredRecord record;
    switch (ReadStoredRecord(container, record)) {
    case RecordRead::EndOfData:
        return FolderStep::End;
    case RecordRead::Stop:
        return FolderStep::Stop;
    case RecordRead::Read:
        break;
    }
    if (!record.Confined()) {
        LogRefusedPath(record.refusal, record.storedPath);
        return FolderStep::Next;
    }
    return RestoreFolder(record, destination, volumes) == FolderOutcome::Next ? FolderStep::Next : FolderStep::Stop;
}

}  // namespace

int RestoreEntries(HWND owner, ContainerReading& container, const std::wstring& destination)
{
    // While files are written the session waits; an end that does not wait removes
    // the file being written (RestoreFile), and the restored files stay, as on Cancel.
    const os::RunInProgress running(owner, kRestoringReason);
    // Every pass reads at least one entry header or ends the container, so a count
    // larger than the file holds ends at its data, not at the count.
    FileRecordsState state;
    for (int32_t i = 0; i < container.fileCount; ++i) {
        if (CancelConfirmed(owner)) return Ended(container, kRestoreCancelled);
        if (!HandleFileRecord(container, destination, state)) return Ended(container, kFileRecordFailed);
    }
    if (container.kind != cipher::kGatheredKind) {
        // Its one file record ends the records; a sealed stream must end there too.
        return Ended(container, StreamEndsWithRecords(container) ? kContainerDone : kFileRecordFailed);
    }
    for (;;) {
        switch (HandleFolderRecord(container, destination, state.volumes)) {
        case FolderStep::Next:
            continue;
        case FolderStep::End:
            return Ended(container, kContainerDone);
        case FolderStep::Stop:
            return Ended(container, kFolderRecordFailed);
        }
    }
}

}  // namespace decrypt
