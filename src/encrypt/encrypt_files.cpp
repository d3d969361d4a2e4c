// The encryption job: every plain file of the entry table becomes container form,
// one gathered container for the run or one single-file container per source, with
// the key and destination the user chose. A run that stops early is rolled back.
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "os/code_page.h"
#include "os/session_end.h"
#include "state/job_state.h"
#include "encrypt/encrypt_files.h"
#include "framework/wnd.h"
#include "cipher/key_check_text.h"
#include "state/entry_wide_fields.h"
#include "state/input_entry.h"
#include "scan/left_out.h"
#include "dialogs/modal_questions.h"
#include "dialogs/run_progress.h"
#include "encrypt/abort_run.h"
#include "dialogs/bar_steps.h"
#include "encrypt/choose_destination.h"
#include "encrypt/container_spans.h"
#include "encrypt/encrypt_one_file.h"
#include "encrypt/gathered_base.h"
#include "encrypt/gathered_container.h"
#include "encrypt/encrypt_run.h"
#include "cipher/passphrase_rules.h"
#include "cipher/secure_clear.h"
#include "encrypt/sealed_run_start.h"
#include "encrypt/encrypt_log.h"
#include "framework/string_array.h"

namespace encrypt {

namespace {

constexpr int kRunCompleted = 0;
constexpr int kRunStopped = 1;

constexpr wchar_t kKeyCharacterText[] = L"暗号キーに使用できない文字が含まれています。\n半角英数字で入力してください。";
constexpr wchar_t kNoCommonFolderText[] =
    L"異なるドライブにあるファイルは、ひとつの暗号ファイルに集約することが出来ません（ネットワーク上では、同じ共有フォ"
    L"ルダ内のファイルは集約できます）。\n"
    L"「暗号化したファイルをひとつのファイルに集約」のチェックを外して暗号化してください。";
// What the system shows of a run that holds up the end of the session.
constexpr wchar_t kEncryptingReason[] = L"暗号処理中です。強制的に終了すると、作成中の暗号ファイルは削除されます。";
constexpr wchar_t kKeyNotStorableText[] = L"全角文字は半角文字２文字分の長さになるため、この暗号キーは長すぎて暗号ファ"
                                          L"イルに記録できません。\n半角英数字で入力してください。";

dialogs::RunProgress* Progress()
{
    return theJobState->ActiveProgressDlg;
}

// A sealed run's passphrase into JobState::Passphrase, when it fits the format's rules
// (the dialog has refused any other).
bool StorePassphrase(const std::wstring& key)
{
    std::string utf8;
    const cipher::WipeOnExit wipeUtf8(utf8);
    cipher::SecureClear(theJobState->Passphrase, sizeof theJobState->Passphrase);
    const std::u16string_view typed(reinterpret_cast<const char16_t*>(key.data()), key.size());
    if (!cipher::PassphraseBytes(typed, utf8) || utf8.size() >= sizeof theJobState->Passphrase) return false;
    std::memcpy(theJobState->Passphrase, utf8.data(), utf8.size());
    return true;
}

// The key, asked until it is one a container header can record (its
// check text holds at most 18 bytes of ANSI text, so a key of 16 double-byte
// characters is refused and asked again instead of written unreadable). A key with
// a character the code page lacks is refused too: it would be stored as '?'.
bool AskKey(HWND owner)
{
    for (;;) {
        std::wstring key;
        std::string narrow;
        const cipher::WipeOnExit wipeKey(key);
        const cipher::WipeOnExit wipeNarrow(narrow);
        theJobState->SealedOutput = 'N';
        if (dialogs::Questions().AskEncryptionKey(key) != IDOK) {
            LogEncryptionCancelled();
            return false;
        }
        // The sealed format takes the passphrase's UTF-8 bytes, as the dialog checked
        // them; they are taken again from the answer, so that no passphrase of an
        // earlier answer is used.
        if (theJobState->SealedOutput == 'Y') {
            if (StorePassphrase(key)) return true;
            continue;
        }
        if (!os::ToAnsiExact(key, narrow)) {
            dialogs::Questions().AskMessage(owner, kKeyCharacterText, theJobState->CaptionText, MB_OK | MB_ICONWARNING);
            continue;
        }
        if (!narrow.empty() && narrow.size() <= cipher::kMaxCheckableKeyBytes) {
            std::memcpy(theJobState->CurrentKey, narrow.data(), narrow.size());
            return true;
        }
        dialogs::Questions().AskMessage(owner, kKeyNotStorableText, theJobState->CaptionText, MB_OK | MB_ICONWARNING);
    }
}

// The key and the mode, asked again while a gathered container cannot hold the
// inputs: `base` receives the base folder its entries need (see gathered_base.h).
bool AskKeyAndMode(HWND owner, std::wstring& base)
{
    for (;;) {
        if (!AskKey(owner)) return false;
        if (theJobState->GatherIntoOne != cipher::kGatheredKind) return true;
        const std::optional<std::wstring> common =
            GatheredBaseFolder(theJobState->EntryTable, theJobState->FileCount + theJobState->FolderCount);
        if (common) {
            base = *common;
            return true;
        }
        cipher::SecureClear(theJobState->CurrentKey, sizeof theJobState->CurrentKey);
        cipher::SecureClear(theJobState->Passphrase, sizeof theJobState->Passphrase);
        dialogs::Questions().AskMessage(owner, kNoCommonFolderText, theJobState->CaptionText, MB_OK | MB_ICONWARNING);
    }
}

// Before each file: a pending cancel request is confirmed or withdrawn.
bool CancelConfirmed(HWND owner)
{
    if (Progress() == nullptr || !Progress()->ConfirmCancel(owner, theJobState->CaptionText)) return false;
    LogEncryptionCancelled();
    return true;  // the request stays raised: the end of the run rolls it back
}

enum class LoopEnd { Finished, Cancelled, Stopped };

// Every plain file entry of the table, in table order; containers given as
// input and folders are passed over.
LoopEnd RunFileLoop(EncryptRun& run, HWND owner, CStringArray& createdContainers)
{
    if (Progress() != nullptr) Progress()->WithdrawCancel();
    run.handled = 0;
    for (int i = 0; i < theJobState->FileCount; ++i) {
        const state::InputEntry& entry = theJobState->EntryTable[i];
        if (entry.IsFolder || entry.IsContainer) continue;
        if (CancelConfirmed(owner)) return LoopEnd::Cancelled;
        if (EncryptOneFile(run, entry, createdContainers) == FileResult::Stop) return LoopEnd::Stopped;
    }
    return LoopEnd::Finished;
}

void ShowFolderEntry(const state::InputEntry& entry)
{
    dialogs::RunProgress* progress = Progress();
    if (progress == nullptr) return;
    progress->ShowStage(L"フォルダ情報書き込み中", state::WideFieldText(entry, state::kParentWOffset), L"");
    progress->Reveal();
}

// After the files, one entry per scanned folder, as the scan recorded it.
bool WriteFolderEntries(EncryptRun& run)
{
    const int first = theJobState->FileCount;
    const int count = theJobState->FolderCount;
    if (count == 0) return true;
    dialogs::BarSteps steps(Progress(), static_cast<uint64_t>(count));
    for (int i = first; i < first + count; ++i) {
        const state::InputEntry& entry = theJobState->EntryTable[i];
        if (!entry.IsFolder) continue;
        steps.Step();
        ShowFolderEntry(entry);
        if (!WriteEntryRecord(run.Out(), entry, run.lastOutputName)) return false;
    }
    steps.Finish();
    return true;
}

// The folder entries, then the container restated and put in place; on failure the
// container is deleted and a file it was to replace stays.
bool FinishGatheredContainer(EncryptRun& run)
{
    if (WriteFolderEntries(run)) return CompleteGatheredContainer(run);
    DiscardGatheredContainer(run);
    return false;
}

}  // namespace

namespace {

int RunEncryption(HWND view, CStringArray& createdContainers, CStringArray& rollbackFolders)
{
    EncryptRun run;
    const HWND owner = CWnd::GetSafeOwner(view);
    std::memset(theJobState->CurrentKey, 0, sizeof theJobState->CurrentKey);
    theJobState->ResultLog->Clear();

    std::wstring gatheredBase;
    if (!AskKeyAndMode(owner, gatheredBase)) return kRunStopped;
    run.gathered = theJobState->GatherIntoOne == cipher::kGatheredKind;
    // The entries get the names they are stored with before the destination is
    // chosen, whose check weighs the container's size with them.
    if (run.gathered && !gatheredBase.empty()) {
        RebaseEntries(theJobState->EntryTable, theJobState->FileCount + theJobState->FolderCount, gatheredBase);
    }
    if (ChooseDestination(view) != Destination::Chosen) return kRunStopped;
    // What the scan left out is named here, before the files of the run.
    scan::LogLeftOutInputs(scan::kEncryptionLeftOutTexts);
    run.layout = ChooseOutputLayout(theJobState->EntryTable, theJobState->FileCount);
    // From here the run writes: the session waits for it, and an end of the session
    // that does not wait removes what it created, as Cancel does.
    const os::RunInProgress running(owner, kEncryptingReason);
    const os::UndoAtSessionEnd undo([&] { AbortRun(run, createdContainers, rollbackFolders); });
    // A sealed run derives its key once, for all its containers.
    if (theJobState->SealedOutput == 'Y') {
        run.sealedRun = std::make_unique<cipher::SealedRun>();
        if (!StartSealedRun(*run.sealedRun, run.gathered ? theJobState->GatherPath : theJobState->DestFolder)) {
            return kRunStopped;
        }
    }
    if (run.gathered && !OpenGatheredContainer(run)) return kRunStopped;

    LoopEnd end = RunFileLoop(run, owner, createdContainers);
    // A cancel pressed while the last file was written is asked about like one
    // between files: Yes rolls the run back, No keeps the completed run.
    if (end == LoopEnd::Finished && CancelConfirmed(owner)) end = LoopEnd::Cancelled;
    if (end != LoopEnd::Finished) {
        AbortRun(run, createdContainers, rollbackFolders);
        return kRunStopped;
    }
    if (run.gathered && !FinishGatheredContainer(run)) return kRunStopped;
    return kRunCompleted;
}

}  // namespace

int EncryptFiles(HWND view, CStringArray& createdContainers, CStringArray& rollbackFolders)
{
    const int result = RunEncryption(view, createdContainers, rollbackFolders);
    // The key is needed no longer: the decryption asks for its own.
    cipher::SecureClear(theJobState->CurrentKey, sizeof theJobState->CurrentKey);
    cipher::SecureClear(theJobState->Passphrase, sizeof theJobState->Passphrase);
    return result;
}

}  // namespace encrypt
