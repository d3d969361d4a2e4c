#include "encrypt/choose_destination.h"

#include <shlobj.h>

#include <cwchar>
#include <optional>
#include <string>

#include "state/job_state.h"
#include "state/entry_wide_fields.h"
#include "state/input_entry.h"
#include "os/file_services.h"
#include "os/file_size_limit.h"
#include "os/free_space.h"
#include "dialogs/modal_questions.h"
#include "os/path_split.h"
#include "dialogs/result_log.h"
#include "encrypt/encrypt_log.h"
#include "encrypt/output_naming.h"
#include "encrypt/output_sizes.h"
#include "cipher/record_codec.h"
#include "os/write_probe.h"
#include "framework/wnd.h"

namespace encrypt {

namespace {

// Copies `text` into a 260-character path field, cut to 259 characters.
void StorePath(wchar_t (&field)[kPathCapacity], const std::wstring& text)
{
    wcsncpy_s(field, text.c_str(), _TRUNCATE);
}

void ClearDestination()
{
    std::wmemset(theJobState->GatherPath, 0, kPathCapacity);
    std::wmemset(theJobState->DestFolder, 0, kPathCapacity);
}

std::wstring FileCountLine()
{
    return L"ファイル数：" + std::to_wstring(theJobState->FileCount) + L"\r\n";
}

// The long full form of an existing path, for comparing two spellings of one file.
std::wstring LongFullPath(const wchar_t* path)
{
    const std::wstring full = os::FullPathOf(path);
    if (full.empty()) return full;
    const std::wstring longPath = os::LongPathOf(full.c_str());
    return longPath.empty() ? full : longPath;
}

// The identity of an existing file (the same for every name of it), or nothing
// when it cannot be told.
std::optional<os::FileIdentity> IdentityOf(const wchar_t* path)
{
    os::FileIdentity identity;
    if (!os::IdentityOf(path, &identity)) return std::nullopt;
    return identity;
}

// The file that stood at the chosen path when the Save-As dialog returned: the user
// agreed to replace that one file.
std::optional<os::FileIdentity> theConfirmedReplacement;

// Save-As until the user picks a path that is not one of the inputs, or cancels.
bool AskGatherPath(HWND owner, std::wstring& chosen)
{
    dialogs::SaveAsQuestion question;
    question.owner = owner;
    const bool sealed = theJobState->SealedOutput == 'Y';
    question.proposedPath = std::wstring(theJobState->GatherName) + RunContainerExtension();
    question.defaultExtension = sealed ? L"smkx" : L"smk";
    question.filter = sealed ? kSealedSaveAsFilter : kSaveAsFilter;
    question.title = kSaveAsTitle;
    for (;;) {
        if (!dialogs::Questions().AskSavePath(question, chosen)) return false;
        if (!IsInputFile(chosen.c_str())) return true;
        dialogs::Questions().AskMessage(owner, kSourceAsContainerText, theJobState->CaptionText,
                                        MB_OK | MB_ICONWARNING);
    }
}

bool ChooseGathered(HWND owner)
{
    std::wstring chosen;
    if (!AskGatherPath(owner, chosen)) return false;
    StorePath(theJobState->GatherPath, chosen);
    theConfirmedReplacement = IdentityOf(theJobState->GatherPath);
    const os::PathParts parts = os::SplitIntoParts(theJobState->GatherPath);
    StorePath(theJobState->DestFolder, parts.Parent());
    dialogs::LogLine(L"\r\n");
    dialogs::LogLine(L"暗号ファイルを作成します。\r\n");
    dialogs::LogLine(FileCountLine());
    dialogs::LogLine(L"保存フォルダ：" + parts.drive + parts.folder + L"\r\n");
    dialogs::LogLine(L"暗号ファイル名：" + parts.FileName() + L"\r\n");
    dialogs::LogLine(L"\r\n");
    return true;
}

bool ChooseFolder(HWND viewWindow)
{
    dialogs::FolderQuestion question;
    question.owner = viewWindow;
    question.title = kBrowseTitle;
    question.flags = kBrowseFlags;
    // The browser opens at the folder that holds the first input (its drive and
    // folder, the backslash kept, so that a drive's root is the root and not the
    // current folder of that drive).
    const os::PathParts first = os::SplitIntoParts(theJobState->GatherName);
    question.startFolder = first.drive + first.folder;
    std::wstring chosen;
    if (!dialogs::Questions().AskFolder(question, chosen)) return false;
    StorePath(theJobState->DestFolder, os::WithoutTrailingBackslash(chosen));
    const os::PathParts parts = os::SplitIntoParts(theJobState->DestFolder);
    dialogs::LogLine(L"\r\n");
    dialogs::LogLine(L"暗号ファイルを作成します。\r\n");
    dialogs::LogLine(FileCountLine());
    dialogs::LogLine(L"保存フォルダ：" + parts.drive + parts.folder + parts.FileName() + L"\r\n");
    dialogs::LogLine(L"\r\n");
    return true;
}

// The bytes of the single-file containers that do not exist yet: a container that
// exists is skipped by the run and takes no new space. Asked only when the sum of
// all of them does not fit, as it looks up every output name.
int64_t MissingContainerBytes()
{
    const state::InputEntry* entries = theJobState->EntryTable;
    const int fileCount = theJobState->FileCount;
    const OutputLayout layout = ChooseOutputLayout(entries, fileCount);
    const bool sealed = theJobState->SealedOutput == 'Y';
    int64_t total = 0;
    for (int i = 0; i < fileCount; ++i) {
        const state::InputEntry& entry = entries[i];
        if (entry.IsFolder || entry.IsContainer) continue;
        const std::wstring relative = OutputRelativePart(state::WideFieldText(entry, state::kPathWOffset),
                                                         state::WideFieldText(entry, state::kBaseWOffset), layout);
        const std::wstring output = ComposeOutputPath(theJobState->DestFolder, relative, RunContainerExtension());
        if (!relative.empty() && os::ReadAttributes(output.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        total += ContainerBytes(StoredEntryBytes(entry), sealed);
    }
    return total;
}

// The free-space message when the run's containers do not fit into the space the
// system leaves this user on DestFolder's volume, else an empty text.
std::wstring FreeSpaceRefusal(bool gathered)
{
    const os::FreeSpace space = os::FreeSpaceOf(theJobState->DestFolder);
    const bool sealed = theJobState->SealedOutput == 'Y';
    int64_t needed =
        TotalOutputBytes(theJobState->EntryTable, theJobState->FileCount, theJobState->FolderCount, gathered, sealed);
    if (!space.Refuses(needed)) return std::wstring();
    if (!gathered) needed = MissingContainerBytes();
    return space.Refuses(needed) ? os::FreeSpaceText(needed, space.bytes) : std::wstring();
}

// Why DestFolder cannot take the run's containers, as the message that says so, or
// an empty text when it can. First the write probe in DestFolder itself: the
// Save-As folder, or the chosen folder below which single-file containers mirror
// their sources' folders. Then the largest file the run writes against the
// file-size limit of its volume (FAT32 holds no file of 4 GiB or more), and last
// the bytes of all containers against the free space.
std::wstring DestinationRefusal(bool gathered)
{
    const os::ProbeOutcome probe = os::ProbeFolder(theJobState->DestFolder);
    if (!probe.writable) return os::ProbeFailureText(probe.error);
    const state::InputEntry* entries = theJobState->EntryTable;
    const int fileCount = theJobState->FileCount;
    const int folderCount = theJobState->FolderCount;
    const os::FileSizeLimit limit = os::FileSizeLimitOf(theJobState->DestFolder);
    const bool sealed = theJobState->SealedOutput == 'Y';
    if (limit.limited && limit.Refuses(LargestOutputBytes(entries, fileCount, folderCount, gathered, sealed))) {
        return os::FileSizeLimitText(limit.fileSystem, gathered);
    }
    return FreeSpaceRefusal(gathered);
}

}  // namespace

bool IsInputFile(const wchar_t* path)
{
    // Only a file that exists can be replaced; that spares the comparisons for the
    // usual new name.
    const DWORD attributes = os::ReadAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    const std::wstring target = LongFullPath(path);
    const std::optional<os::FileIdentity> targetIdentity = IdentityOf(path);
    for (int i = 0; i < theJobState->FileCount; ++i) {
        const state::InputEntry& entry = theJobState->EntryTable[i];
        if (entry.IsFolder) continue;
        const std::wstring input = state::WideFieldText(entry, state::kPathWOffset);
        if (input.empty()) continue;
        if (os::SameIgnoringCase(LongFullPath(input.c_str()), target)) return true;
        if (targetIdentity && IdentityOf(input.c_str()) == targetIdentity) return true;
    }
    return false;
}

std::optional<os::FileIdentity> ConfirmedReplacement()
{
    return theConfirmedReplacement;
}

Destination ChooseDestination(HWND viewWindow)
{
    theConfirmedReplacement.reset();
    const HWND owner = CWnd::GetSafeOwner(viewWindow);
    const bool gathered = theJobState->GatherIntoOne == 'Y';
    for (;;) {
        ClearDestination();
        const bool chosen = gathered ? ChooseGathered(owner) : ChooseFolder(viewWindow);
        if (!chosen) break;
        const std::wstring refusal = DestinationRefusal(gathered);
        if (refusal.empty()) return Destination::Chosen;
        const int answer = dialogs::Questions().AskMessage(owner, refusal.c_str(), theJobState->CaptionText,
                                                           MB_RETRYCANCEL | MB_ICONWARNING);
        if (answer != IDRETRY) break;
    }
    LogEncryptionCancelled();
    return Destination::Cancelled;
}

}  // namespace encrypt
