#include "decrypt/decrypt_container.h"

#include <shlobj.h>

#include <string>

#include "state/job_state.h"
#include "cipher/secure_clear.h"
#include "decrypt/container_reading.h"
#include "decrypt/decrypt_codes.h"
#include "decrypt/decrypt_log.h"
#include "decrypt/restore_entries.h"
#include "decrypt/run_keys.h"
#include "decrypt/stored_record.h"
#include "decrypt/stored_sizes.h"
#include "os/code_page.h"
#include "os/file_size_limit.h"
#include "os/free_space.h"
#include "os/keep_answering.h"
#include "os/path_split.h"
#include "os/program_place.h"
#include "os/write_probe.h"
#include "os/zone_mark.h"
#include "dialogs/modal_questions.h"
#include "dialogs/result_log.h"
#include "framework/wnd.h"

namespace decrypt {

namespace {

constexpr wchar_t kKeyMismatchText[] = L"復号キーが一致しません。";
constexpr wchar_t kBrowseTitle[] = L"復号化ファイルを保存するフォルダを指定してください。";
// File-system folders only, and the new style with its new-folder button; the
// selected path is shown below the instruction (dialogs/folder_browse.h).
constexpr UINT kBrowseFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;

// The container ends here with its line logged, but the run goes on: a sealed
// container that was changed or damaged (decrypt_codes.h has the codes that stop it).
constexpr int kContainerEnds = -1;

// The format of the container, told by its first bytes before the key is asked, so
// that the dialog asks for the key that format takes. A file that cannot be read is
// taken as ".smk": the opening after the dialog says why it cannot be read.
cipher::ContainerFormat PeekFormat(const std::wstring& containerPath)
{
    os::FileHandle file(os::OpenForReading(containerPath.c_str()));
    if (!file.IsOpen()) return cipher::ContainerFormat::Smk;
    ContainerFileSource source(file);
    const cipher::PrefixedSource prefixed(source);
    return prefixed.PrefixRead() ? prefixed.Format() : cipher::ContainerFormat::Smk;
}

// The key dialog for this container's format; on OK the typed key is kept in the
// forms its text fits (run_keys.h). False when the user cancelled. `fits` tells
// whether the form this container takes was had. The copies made on the way are
// wiped.
bool AskKey(const ContainerReading& container, bool& fits)
{
    std::wstring key;
    const cipher::WipeOnExit wipeKey(key);
    if (dialogs::Questions().AskDecryptionKey(container.path, container.format, key) != IDOK) return false;
    fits = TakeTypedKey(key, container.format);
    return true;
}

enum class KeyCheck { Proven, Mismatch, NoKeyForFormat, Failed };

// Why a container's header was not recognised: the line and the code that ends the
// call.
KeyCheck Unrecognised(ContainerReading& container, cipher::HeaderVerdict verdict, int* code)
{
    if (verdict == cipher::HeaderVerdict::SourceFailed) {
        dialogs::LogError(container.source.Error(), container.fileName);
        *code = kHeaderReadFailed;
    } else {
        const bool tooShort = verdict == cipher::HeaderVerdict::TooShort;
        LogNotAContainer(tooShort ? kTooShortTextNumber : kKindUnknownTextNumber, container.fileName);
        *code = tooShort ? kHeaderTooShort : kHeaderKindUnknown;
    }
    container.Close();
    return KeyCheck::Failed;
}

// The header's facts once the key is proven.
KeyCheck Proven(ContainerReading& container, char kind, int32_t fileCount, int64_t size)
{
    container.readsMayWait = os::ReadsMayWait(container.path.c_str(), os::ReadAttributes(container.path.c_str()));
    container.kind = kind;
    container.fileCount = fileCount;
    container.size = size;
    return KeyCheck::Proven;
}

// A ".smk" header read and recognised, and CurrentKey proven against it.
KeyCheck CheckSmkHeaderAndKey(ContainerReading& container, int64_t size, int* code)
{
    container.reader.emplace(*container.prefixed, size, StoredNarrowToUtf16);
    const cipher::HeaderVerdict recognised = container.reader->ReadHeader(theJobState->HeaderKey);
    if (recognised != cipher::HeaderVerdict::Container) return Unrecognised(container, recognised, code);
    if (!container.reader->ProveKey(theJobState->CurrentKey)) {
        container.Close();
        return KeyCheck::Mismatch;
    }
    return Proven(container, container.reader->Kind(), container.reader->FileCount(), size);
}

// Adds a sealed container's file count to the run's total once it is known: the scan
// cannot read it without the passphrase (scan/container_check.h).
void CountSealedEntries(int32_t fileCount)
{
    theJobState->ContainerEntryTotal = static_cast<int32_t>(static_cast<uint32_t>(theJobState->ContainerEntryTotal) +
                                                            static_cast<uint32_t>(fileCount));
}

// A sealed header proven against the kept passphrase (its MAC: a wrong passphrase and
// a changed header are told apart from nothing else), then its first chunk opened for
// the stream's facts.
KeyCheck CheckSealedHeaderAndKey(ContainerReading& container, int64_t size, int* code)
{
    container.sealed.emplace(*container.prefixed, StoredNarrowToUtf16);
    const cipher::SealedRecordsVerdict verdict = container.sealed->Open(SealedRunKeys());
    switch (verdict) {
    case cipher::SealedRecordsVerdict::Opened:
        CountSealedEntries(container.sealed->FileCount());
        return Proven(container, container.sealed->Kind(), container.sealed->FileCount(), size);
    case cipher::SealedRecordsVerdict::KeyRefused:
        container.Close();
        return KeyCheck::Mismatch;
    case cipher::SealedRecordsVerdict::NotSealed:
        LogNotAContainer(kTooShortTextNumber, container.fileName);
        *code = kHeaderTooShort;
        break;
    case cipher::SealedRecordsVerdict::NewerVersion:
    case cipher::SealedRecordsVerdict::OutOfBounds:
        LogNotAContainer(kKindUnknownTextNumber, container.fileName);
        *code = kHeaderKindUnknown;
        break;
    case cipher::SealedRecordsVerdict::ChangedOrDamaged:
        LogChangedOrDamaged(container.fileName);
        *code = kContainerEnds;
        break;
    case cipher::SealedRecordsVerdict::ReadFailed:
        dialogs::LogError(container.source.Error(), container.fileName);
        *code = kHeaderReadFailed;
        break;
    case cipher::SealedRecordsVerdict::LibraryFailed:
        LogCryptographyFailed(container.fileName);
        *code = kHeaderReadFailed;
        break;
    }
    container.Close();
    return KeyCheck::Failed;
}

// Opens the container, tells its format by its first bytes, reads and recognises its
// header and proves the kept key of that format against it. Failed: the line is
// logged and `code` says which. The container stays open only when the key is
// proven.
KeyCheck CheckHeaderAndKey(ContainerReading& container, int* code)
{
    container.Close();
    container.handle = os::FileHandle(os::OpenForReading(container.path.c_str()));
    if (!container.handle.IsOpen()) {
        dialogs::LogError(os::LastError(), container.fileName);
        *code = kContainerOpenFailed;
        return KeyCheck::Failed;
    }
    cipher::StatBlock status{};
    if (!os::Stat(container.path.c_str(), &status)) {
        dialogs::LogError(os::LastError(), container.fileName);
        container.Close();
        *code = kHeaderReadFailed;
        return KeyCheck::Failed;
    }
    container.prefixed.emplace(container.source);
    if (!container.prefixed->PrefixRead()) {
        dialogs::LogError(container.source.Error(), container.fileName);
        container.Close();
        *code = kHeaderReadFailed;
        return KeyCheck::Failed;
    }
    // The file may have changed since its first look: its own first bytes decide.
    container.format = container.prefixed->Format();
    if (!HasKeyFor(container.format)) {
        container.Close();
        return KeyCheck::NoKeyForFormat;
    }
    return container.Sealed() ? CheckSealedHeaderAndKey(container, status.Size, code)
                              : CheckSmkHeaderAndKey(container, status.Size, code);
}

// Asks for the key until it opens the container. A key kept for all containers is
// tried first without asking when the run keeps it in the form this container's
// format takes. 0, or the code that ends the call.
int ProveKey(HWND owner, ContainerReading& container)
{
    container.format = PeekFormat(container.path);
    bool ask = theJobState->SameKeyForAll == 0 || !HasKeyFor(container.format);
    for (;;) {
        bool fits = true;
        if (ask && !AskKey(container, fits)) {
            LogDecryptionCancelled();
            return kKeyDialogCancelled;
        }
        int code = 0;
        // A key whose text does not fit this format's rules cannot open it.
        const KeyCheck check = fits ? CheckHeaderAndKey(container, &code) : KeyCheck::Mismatch;
        switch (check) {
        case KeyCheck::Proven:
            return kContainerDone;
        case KeyCheck::Failed:
            return code;
        case KeyCheck::NoKeyForFormat:
            ask = true;
            continue;
        case KeyCheck::Mismatch:
            break;
        }
        // The wrong key is needed no longer, also when the user gives up.
        ForgetRunKeys();
        dialogs::Questions().AskMessage(owner, kKeyMismatchText, theJobState->CaptionText, MB_OK | MB_ICONWARNING);
        ask = true;
    }
}

// The folder browser for the destination. 0 with the folder (no trailing
// backslash) in `destination`, or the code that ends the call.
int BrowseDestination(HWND viewWindow, const ContainerReading& container, std::wstring& destination)
{
    dialogs::FolderQuestion question;
    question.owner = viewWindow;
    question.title = kBrowseTitle;
    question.flags = kBrowseFlags;
    const std::wstring start = theJobState->GatherFolder;
    question.startFolder = !start.empty() && start.back() == L':' ? start + L"\\" : start;
    std::wstring chosen;
    const dialogs::FolderChoice choice = dialogs::Questions().ChooseFolder(question, chosen);
    if (choice == dialogs::FolderChoice::Cancelled) {
        // The user's own choice, not a failure: the browser's cancel leaves no error
        // code worth showing (the system's text for it reads as a success).
        LogDecryptionCancelled();
        return kFolderBrowserCancelled;
    }
    if (choice != dialogs::FolderChoice::Chosen) {
        dialogs::LogError(os::LastError(), container.fileName);
        return kFolderWithoutPath;
    }
    destination = os::WithoutTrailingBackslash(chosen);
    return kContainerDone;
}

// The free-space message when the container's files do not fit into the space the
// system leaves this user on the destination's volume, else an empty text. Stored
// content is as long as the restored file, so a container that fits as a whole
// needs no look at its records; only a tighter volume has them summed.
std::wstring FreeSpaceRefusal(const ContainerReading& container, const std::wstring& destination)
{
    const os::FreeSpace space = os::FreeSpaceOf(destination);
    if (!space.Refuses(container.size)) return std::wstring();
    const int64_t needed = TotalStoredBytes(container);
    return space.Refuses(needed) ? os::FreeSpaceText(needed, space.bytes) : std::wstring();
}

// Why `destination` cannot take the container's files, as the message that says
// so, or an empty text when it can: the write probe of the folder itself, then the
// largest stored file against the file-size limit of its volume (FAT32 holds no
// file of 4 GiB or more; the records are read for that only on such a volume), and
// last the restored sizes against the free space.
std::wstring DestinationRefusal(const ContainerReading& container, const std::wstring& destination)
{
    const os::ProbeOutcome probe = os::ProbeFolder(destination);
    if (!probe.writable) return os::ProbeFailureText(probe.error);
    const os::FileSizeLimit limit = os::FileSizeLimitOf(destination);
    if (limit.limited && limit.Refuses(LargestStoredFile(container))) return os::FileSizeLimitText(limit.fileSystem);
    return FreeSpaceRefusal(container, destination);
}

// True when the container lies in the temporary folder or below it, as a container
// opened inside a ZIP in Explorer does: that folder is deleted later, so a
// single-file container there is restored into a folder the user chooses instead
// of beside itself.
bool InTemporaryFolder(const std::wstring& containerPath)
{
    const std::wstring longForm = os::LongPathOf(containerPath.c_str());
    return os::IsAtOrBelow(longForm.empty() ? containerPath : longForm, theJobState->TempFolder);
}

// The destination, its lines and the checks of DestinationRefusal; a refused
// destination offers to choose another folder (also for a single-file container).
// 0 or the code that ends the call.
int SettleDestination(HWND viewWindow, HWND owner, const ContainerReading& container, std::wstring& destination)
{
    bool browse = container.kind == cipher::kGatheredKind || InTemporaryFolder(container.path);
    if (!browse) destination = os::SplitIntoParts(container.path).Parent();
    for (;;) {
        if (browse) {
            const int code = BrowseDestination(viewWindow, container, destination);
            if (code != kContainerDone) return code;
        }
        LogDestination(container.fileCount, destination);
        const std::wstring refusal = DestinationRefusal(container, destination);
        if (refusal.empty()) return kContainerDone;
        const int answer = dialogs::Questions().AskMessage(owner, refusal.c_str(), theJobState->CaptionText,
                                                           MB_RETRYCANCEL | MB_ICONWARNING);
        if (answer != IDRETRY) {
            LogDecryptionCancelled();
            return kProbeCancelled;
        }
        browse = true;
    }
}

}  // namespace

int DecryptContainer(HWND viewWindow, const wchar_t* containerPath)
{
    const HWND owner = CWnd::GetSafeOwner(viewWindow);
    ContainerReading container;
    container.path = containerPath;
    container.fileName = os::SplitIntoParts(container.path).FileName();
    LogOpening(container.path);

    int code = ProveKey(owner, container);
    if (code == kContainerEnds) return kContainerDone;
    if (code != kContainerDone) return code;
    std::wstring destination;
    code = SettleDestination(viewWindow, owner, container, destination);
    if (code != kContainerDone) return code;  // the container closes with `container`
    os::ReadZoneMark(container.path.c_str(), &container.zoneMark);
    return RestoreEntries(owner, container, destination);
}

}  // namespace decrypt
