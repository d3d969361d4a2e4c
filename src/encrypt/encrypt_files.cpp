// The encryption job: every plain file of the entry table becomes container form,
// one gathered container for the run or one single-file container per source, with
// the key and destination the user chose. A run that stops early is rolled back.
#include <cstring>
#include <string>

#include "dialogs/files/code_page.h"
#include "app/job_state.h"
#include "encrypt/encrypt_files.h"
#include "framework/wnd.h"
#include "cipher/key_check_text.h"
#include "decrypt/scan/entry_wide_fields.h"
#include "decrypt/scan/input_entry.h"
#include "dialogs/files/file_services.h"
#include "dialogs/modal_questions.h"
#include "dialogs/progress_dlg.h"
#include "encrypt/abort_run.h"
#include "dialogs/bar_steps.h"
#include "encrypt/choose_destination.h"
#include "encrypt/container_spans.h"
#include "encrypt/encrypt_one_file.h"
#include "encrypt/encrypt_run.h"
#include "dialogs/files/path_split.h"
#include "dialogs/result_log.h"
#include "encrypt/encrypt_log.h"
#include "framework/string_array.h"

namespace encrypt {

namespace {

constexpr int kRunCompleted = 0;
constexpr int kRunStopped = 1;

constexpr wchar_t kCancelQuestion[] = L"処理を中止します。\nよろしいですか？";
constexpr wchar_t kKeyNotStorableText[] =
    L"この暗号キーは暗号ファイルに記録できません。\n半角英数字で入力してください。";

CProgressDlg* Progress()
{
    return theJobState->ActiveProgressDlg;
}

bool CancelRequested()
{
    return Progress() != nullptr && Progress()->m_cancelRequested;
}

// The key, asked until it is one a container header can record (its
// check text holds at most 18 bytes of ANSI text, so a key of 16 double-byte
// characters is refused and asked again instead of written unreadable).
bool AskKey(HWND owner)
{
    for (;;) {
        std::wstring key;
        if (dialogs::Questions().AskEncryptionKey(key) != IDOK) {
            LogEncryptionCancelled();
            return false;
        }
        const std::string narrow = files::ToAnsi(key);
        if (!narrow.empty() && narrow.size() <= cipher::kMaxCheckableKeyBytes) {
            std::memcpy(theJobState->CurrentKey, narrow.data(), narrow.size());
            return true;
        }
        dialogs::Questions().AskMessage(owner, kKeyNotStorableText, theJobState->CaptionText, MB_OK | MB_ICONWARNING);
    }
}

// The gathered container with its first header. On failure nothing of it
// is left.
bool OpenGatheredContainer(EncryptRun& run)
{
    const std::wstring name = files::SplitIntoParts(theJobState->GatherPath).FileName();
    run.lastOutputName = name;
    // The Save-As dialog has asked before replacing a file of this name.
    run.container = files::FileHandle(files::CreateForWriting(theJobState->GatherPath, files::IfExists::Replace));
    if (!run.container.IsOpen()) {
        dialogs::LogError(files::LastError(), name);
        return false;
    }
    if (!WriteHeader(run.container.Get(), cipher::kGatheredKind, theJobState->PlainFileCount, theJobState->PlainByteTotal,
                     name)) {
        run.container.Reset();
        files::RemoveFile(theJobState->GatherPath);
        return false;
    }
    return true;
}

// Before each file: a pending cancel request is confirmed or withdrawn.
bool CancelConfirmed(HWND owner)
{
    if (!CancelRequested()) return false;
    const int answer = dialogs::Questions().AskMessage(owner, kCancelQuestion, theJobState->CaptionText,
                                              MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES) {
        LogEncryptionCancelled();
        return true;   // the request stays raised: the end of the run rolls it back
    }
    Progress()->m_cancelRequested = FALSE;
    return false;
}

enum class LoopEnd { Finished, Stopped };

// Every plain file entry of the table, in table order; containers given as
// input and folders are passed over.
LoopEnd RunFileLoop(EncryptRun& run, HWND owner, CStringArray& createdContainers)
{
    if (Progress() != nullptr) Progress()->m_cancelRequested = FALSE;
    run.handled = 0;
    for (int i = 0; i < theJobState->FileCount; ++i) {
        const scan::InputEntry& entry = theJobState->EntryTable[i];
        if (entry.IsFolder || entry.IsContainer) continue;
        if (CancelConfirmed(owner)) break;
        if (EncryptOneFile(run, entry, createdContainers) == FileResult::Stop) return LoopEnd::Stopped;
    }
    return LoopEnd::Finished;
}

void ShowFolderEntry(const scan::InputEntry& entry)
{
    CProgressDlg* dialog = Progress();
    if (dialog == nullptr) return;
    dialog->m_pathLine.SetText(L"フォルダ情報書き込み中");
    dialog->m_fileLine.SetText(scan::WideFieldText(entry, scan::kParentWOffset).c_str());
    dialog->m_sizeLine.SetText(L"");
    dialog->m_counterLine.SetText(L"");
    dialog->ShowWindow(SW_SHOW);
}

// After the files, one entry per scanned folder, as the scan recorded it.
bool WriteFolderEntries(EncryptRun& run)
{
    const int first = theJobState->FileCount;
    const int count = theJobState->FolderCount;
    if (count == 0) return true;
    dialogs::BarSteps steps(Progress(), static_cast<uint64_t>(count));
    for (int i = first; i < first + count; ++i) {
        const scan::InputEntry& entry = theJobState->EntryTable[i];
        if (!entry.IsFolder) continue;
        steps.Step();
        ShowFolderEntry(entry);
        if (!WriteEntryRecord(run.container.Get(), entry, run.lastOutputName)) return false;
    }
    return true;
}

// The header written before the first file counted every plain file of the scan;
// a file skipped while writing (recycle bin, vanished) left no entry. The header is
// written again with the entries that are really there, so a reader finds the
// folder entries right behind the last file.
bool RestateGatheredHeader(EncryptRun& run)
{
    const std::wstring name = files::SplitIntoParts(theJobState->GatherPath).FileName();
    const HANDLE container = run.container.Get();
    return RewindContainer(container, name) &&
           WriteHeader(container, cipher::kGatheredKind, run.entriesWritten, run.bytesWritten, name) &&
           FlushContainer(container, name);
}

// The folder entries and the restated header; on failure the container is
// deleted.
bool FinishGatheredContainer(EncryptRun& run)
{
    if (WriteFolderEntries(run) && RestateGatheredHeader(run)) return true;
    run.container.Reset();
    files::RemoveFile(theJobState->GatherPath);
    return false;
}

}  // namespace

int EncryptFiles(HWND view, CStringArray& createdContainers, CStringArray& rollbackFolders)
{
    EncryptRun run;
    const HWND owner = CWnd::GetSafeOwner(view);
    std::memset(theJobState->CurrentKey, 0, sizeof theJobState->CurrentKey);
    theJobState->ResultLog->Clear();

    if (!AskKey(owner)) return kRunStopped;
    if (ChooseDestination(view) != Destination::Chosen) return kRunStopped;
    run.gathered = theJobState->GatherIntoOne == cipher::kGatheredKind;
    run.layout = ChooseOutputLayout(theJobState->EntryTable, theJobState->FileCount);
    if (run.gathered && !OpenGatheredContainer(run)) return kRunStopped;

    // A cancel still pending after the last file (pressed while it was written, or
    // confirmed before a file) rolls the run back without another question.
    if (RunFileLoop(run, owner, createdContainers) == LoopEnd::Stopped || CancelRequested()) {
        AbortRun(run, createdContainers, rollbackFolders);
        return kRunStopped;
    }
    if (run.gathered && !FinishGatheredContainer(run)) return kRunStopped;
    return kRunCompleted;
}

}  // namespace encrypt
