// The scan: expands InputPaths into the input entry table, tells containers from
// plain files, checks every container's header and sets the counters of JobState.
#include "scan/scan_inputs.h"

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

#include "state/job_state.h"
#include "dialogs/message_box.h"
#include "os/platform_seams.h"
#include "os/code_page.h"
#include "scan/container_check.h"
#include "state/entry_wide_fields.h"
#include "scan/folder_listing.h"
#include "scan/gather_names.h"
#include "scan/input_entry_fill.h"
#include "scan/left_out.h"
#include "scan/online_only.h"
#include "scan/scan_codes.h"
#include "os/file_services.h"
#include "os/keep_answering.h"
#include "dialogs/search_dlg.h"
#include "framework/string_array.h"
#include "resources/resource_ids.h"

namespace {

// The walk and the reading of the entries run off the window's thread, which drains
// its messages meanwhile (os/keep_answering.h): the dialog stays painted, and the
// window answers the system also while a slow or vanished network folder is listed.
void ShowSearchingDialog(CSearchDlg& searching, HWND owner)
{
    if (!searching.Create(IDD_SEARCH, owner)) return;  // the scan runs without it
    searching.ShowWindow(SW_SHOWNORMAL);
    searching.m_animation.Invalidate();
    searching.m_animation.UpdateWindow();
    searching.Invalidate();
    searching.UpdateWindow();
}

void Warn(HWND owner, const wchar_t* text)
{
    dialogs::ShowMessage(owner, text, theJobState->CaptionText, MB_OK | MB_ICONWARNING);
}

void WarnNotAContainer(HWND owner, int number)
{
    wchar_t title[sizeof theJobState->TitleText];
    os::AnsiToWide(theJobState->TitleText, title, static_cast<int>(std::size(title)));
    wchar_t text[512];
    _snwprintf_s(text, std::size(text), _TRUNCATE, scan::kNotAContainerFormat, title, number);
    Warn(owner, text);
}

// Adds a container's file count. The count comes from a file that merely passed the
// kind check, so the sum wraps instead of overflowing.
void AddContainerEntries(int32_t fileCount)
{
    theJobState->ContainerEntryTotal = static_cast<int32_t>(static_cast<uint32_t>(theJobState->ContainerEntryTotal) +
                                                            static_cast<uint32_t>(fileCount));
}

// Counts the container at `path` and checks its header.
scan::HeaderCheckResult CheckContainer(const wchar_t* path)
{
    ++theJobState->ContainerCount;
    int32_t fileCount = 0;
    const scan::HeaderCheckResult result = scan::CheckContainerHeader(path, theJobState->HeaderKey, &fileCount);
    if (result == scan::HeaderCheckResult::Valid) AddContainerEntries(fileCount);
    return result;
}

// The message of a container that failed its check, on the window's thread. Returns
// the scan's result for it.
int WarnOfContainer(HWND owner, scan::HeaderCheckResult check)
{
    switch (check) {
    case scan::HeaderCheckResult::Valid:
        return scan::kScanComplete;
    case scan::HeaderCheckResult::OpenFailed:
        Warn(owner, scan::kOpenFailedMessage);
        return scan::kContainerOpenFailed;
    case scan::HeaderCheckResult::ReadFailed:
        Warn(owner, scan::kReadFailedMessage);
        return scan::kContainerReadFailed;
    case scan::HeaderCheckResult::TooShort:
        WarnNotAContainer(owner, scan::kTooShortMessageNumber);
        return scan::kContainerTooShort;
    case scan::HeaderCheckResult::UnknownKind:
        WarnNotAContainer(owner, scan::kKindUnknownMessageNumber);
        return scan::kContainerKindUnknown;
    }
    return scan::kScanComplete;
}

// Sorts one filled file entry into container or plain file and counts it.
scan::HeaderCheckResult ClassifyFileEntry(state::InputEntry& entry)
{
    state::WideField path;
    state::ReadWideField(entry, state::kPathWOffset, path);
    if (scan::HasContainerExtension(path)) {
        entry.IsContainer = 1;
        return CheckContainer(path);
    }
    ++theJobState->PlainFileCount;
    theJobState->PlainByteTotal += entry.Header.Stat.Size;
    return scan::HeaderCheckResult::Valid;
}

// Files directly in the folder, then its subfolders parent first, each with its
// files, and the folder itself last.
void ExpandFolder(const scan::ScanLists& lists, const std::wstring& folder)
{
    scan::ListFolderFiles(lists.files, folder.c_str(), scan::kAllItems);
    const int firstSubfolder = lists.folders.Count();
    scan::WalkSubfolders(lists.folders, folder.c_str());
    for (int index = firstSubfolder; index < lists.folders.Count(); ++index) {
        const std::wstring& subfolder = lists.folders.At(index);
        // A link below the input is listed as a folder, but what it holds belongs to
        // another place (perhaps this very tree) and is not taken.
        if (scan::IsUnwalkedLink(subfolder)) continue;
        scan::ListFolderFiles(lists.files, subfolder.c_str(), scan::kAllItems);
    }
    lists.folders.Append(folder);
}

// Lists every input: a file itself, a folder with everything below it. Returns the
// first input that is there, or null.
const std::wstring* ExpandInputs(const scan::ScanLists& lists)
{
    const CStringArray& inputs = *theJobState->InputPaths;
    const std::wstring* firstInput = nullptr;
    for (int index = 0; index < inputs.Count(); ++index) {
        const std::wstring& path = inputs.At(index);
        // A cut path would name another file or folder. The length is looked at
        // first: a system without long paths cannot read such a path at all, and
        // would call it missing.
        if (path.size() > scan::kMaxListedPathLength) {
            scan::NoteLeftOut(path, scan::LeftOutReason::PathTooLong);
            continue;
        }
        const DWORD attributes = os::ReadAttributes(path.c_str());
        // A path that is not there (or cannot be read) is left out, as if it had not
        // been given (the run names it in its log); the first path that is there
        // decides the names below.
        if (attributes == INVALID_FILE_ATTRIBUTES) continue;
        const bool isFirst = firstInput == nullptr;
        if (isFirst) firstInput = &path;
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            ExpandFolder(lists, path);
            if (isFirst) scan::GatherNamesForFolder(path.c_str(), theJobState->GatherFolder, theJobState->GatherName);
        } else {
            lists.files.Append(path);
            if (isFirst) scan::GatherNamesForFile(path.c_str(), theJobState->GatherFolder, theJobState->GatherName);
        }
    }
    return firstInput;
}

// File entries first, each classified right after it is filled; then the folders.
// Ends at the first container that fails its check, with the check's result. Shows
// nothing: it runs off the window's thread.
scan::HeaderCheckResult FillEntryTable(const scan::ScanLists& lists, const scan::BaseFolder& base)
{
    state::InputEntry* table = theJobState->EntryTable;
    const int fileCount = theJobState->FileCount;
    for (int index = 0; index < fileCount; ++index) {
        scan::FillInputEntry(table[index], lists.files.At(index), base);
        const scan::HeaderCheckResult check = ClassifyFileEntry(table[index]);
        if (check != scan::HeaderCheckResult::Valid) return check;
    }
    for (int index = 0; index < theJobState->FolderCount; ++index) {
        state::InputEntry& entry = table[fileCount + index];
        scan::FillInputEntry(entry, lists.folders.At(index), base);
        entry.IsFolder = 1;
    }
    return scan::HeaderCheckResult::Valid;
}

// While the scan drains messages, the main window takes no input, as under a modal
// dialog: a command chosen there now would act on lists the scan is filling.
class OwnerDisabled {
public:
    explicit OwnerDisabled(HWND owner) : m_owner(owner != nullptr && IsWindowEnabled(owner) ? owner : nullptr)
    {
        if (m_owner != nullptr) EnableWindow(m_owner, FALSE);
    }
    ~OwnerDisabled()
    {
        if (m_owner != nullptr) EnableWindow(m_owner, TRUE);
    }
    OwnerDisabled(const OwnerDisabled&) = delete;
    OwnerDisabled& operator=(const OwnerDisabled&) = delete;

private:
    HWND m_owner;
};

}  // namespace

namespace scan {

int ScanInputs(HWND owner, HWND searchOwner, const ScanLists& lists)
{
    lists.folders.Clear();
    lists.files.Clear();
    scan::ForgetLeftOutPaths();
    scan::ForgetOnlineOnly();
    const CStringArray& inputs = *theJobState->InputPaths;
    if (inputs.Count() == 0) return scan::kNoInputPaths;

    const OwnerDisabled ownerDisabled(searchOwner);
    const os::MessageDrain drain(&os::DrainQueuedMessages);
    CSearchDlg searching;  // its window ends with this object, on every way out
    ShowSearchingDialog(searching, searchOwner);

    const std::wstring* firstInput = os::RunAnswering([&] { return ExpandInputs(lists); });
    theJobState->FileCount = lists.files.Count();
    theJobState->FolderCount = lists.folders.Count();
    if (theJobState->FileCount == 0) return scan::kNoFiles;

    const SIZE_T tableBytes =
        static_cast<SIZE_T>(theJobState->FileCount + theJobState->FolderCount) * sizeof(state::InputEntry);
    theJobState->EntryTable = static_cast<state::InputEntry*>(os::thePlatformCalls.globalAlloc(GPTR, tableBytes));
    if (theJobState->EntryTable == nullptr) {
        Warn(owner, scan::kTableAllocationMessage);
        return scan::kTableAllocationFailed;
    }
    const scan::BaseFolder base = scan::MakeBaseFolder(firstInput->c_str());
    return WarnOfContainer(owner, os::RunAnswering([&] { return FillEntryTable(lists, base); }));
}

}  // namespace scan
