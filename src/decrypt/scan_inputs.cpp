// ScanInputs: expands InputPaths into the input entry table, tells containers from
// plain files, checks every container's header and sets the counters of JobState.
#include "app/vornakel_view.h"

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

#include "app/job_state.h"
#include "app/platform_seams.h"
#include "decrypt/ansi_form.h"
#include "decrypt/container_check.h"
#include "decrypt/entry_wide_fields.h"
#include "decrypt/folder_listing.h"
#include "decrypt/gather_names.h"
#include "decrypt/input_entry_fill.h"
#include "decrypt/scan_codes.h"
#include "dialogs/file_services.h"
#include "dialogs/search_dlg.h"
#include "framework/string_array.h"
#include "resources/resource_ids.h"

namespace {

// The scan drains no messages, so this paint is the only one until the scan ends;
// the animation keeps moving on the control's own thread.
void ShowSearchingDialog(CSearchDlg& searching, HWND owner)
{
    if (!searching.Create(IDD_SEARCH, owner)) return;   // the scan runs without it
    searching.ShowWindow(SW_SHOWNORMAL);
    searching.m_animation.Invalidate();
    searching.m_animation.UpdateWindow();
    searching.Invalidate();
    searching.UpdateWindow();
}

void Warn(HWND owner, const wchar_t* text)
{
    vk::ShowMessage(owner, text, theJobState->CaptionText, MB_OK | MB_ICONWARNING);
}

void WarnNotAContainer(HWND owner, int number)
{
    wchar_t title[sizeof theJobState->TitleText];
    scan::AnsiToWide(theJobState->TitleText, title, static_cast<int>(std::size(title)));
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

// Counts the container at `path` and checks its header; on failure shows the
// message of the failure. Returns the scan's result for it.
int CheckContainer(const wchar_t* path, HWND owner)
{
    ++theJobState->ContainerCount;
    int32_t fileCount = 0;
    switch (scan::CheckContainerHeader(path, theJobState->HeaderKey, &fileCount)) {
    case scan::HeaderCheckResult::Valid:
        AddContainerEntries(fileCount);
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
int ClassifyFileEntry(InputEntry& entry, HWND owner)
{
    scan::WideField path;
    scan::ReadWideField(entry, scan::kPathWOffset, path);
    if (scan::HasContainerExtension(path)) {
        entry.IsContainer = 1;
        return CheckContainer(path, owner);
    }
    ++theJobState->PlainFileCount;
    theJobState->PlainByteTotal += entry.Header.Stat.Size;
    return scan::kScanComplete;
}

// Files directly in the folder, then its subfolders parent first, each with its
// files, and the folder itself last.
void ExpandFolder(CVornakelView& view, const std::wstring& folder)
{
    view.ListFolderFiles(folder.c_str(), scan::kAllItems);
    const int firstSubfolder = view.ScanFolderList.Count();
    view.WalkSubfolders(folder.c_str());
    for (int index = firstSubfolder; index < view.ScanFolderList.Count(); ++index) {
        const std::wstring& subfolder = view.ScanFolderList.At(index);
        // A link below the input is listed as a folder, but what it holds belongs to
        // another place (perhaps this very tree) and is not taken.
        if (scan::IsFolderLink(files::ReadAttributes(subfolder.c_str()))) continue;
        view.ListFolderFiles(subfolder.c_str(), scan::kAllItems);
    }
    view.ScanFolderList.Append(folder);
}

// Lists every input: a file itself, a folder with everything below it. Returns the
// first input that is there, or null.
const std::wstring* ExpandInputs(CVornakelView& view)
{
    const CStringArray& inputs = *theJobState->InputPaths;
    const std::wstring* firstInput = nullptr;
    for (int index = 0; index < inputs.Count(); ++index) {
        const std::wstring& path = inputs.At(index);
        const DWORD attributes = files::ReadAttributes(path.c_str());
        // A path that is not there (or cannot be read) is left out, as if it had not
        // been given; the first path that is there decides the names below.
        if (attributes == INVALID_FILE_ATTRIBUTES) continue;
        const bool isFirst = firstInput == nullptr;
        if (isFirst) firstInput = &path;
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            ExpandFolder(view, path);
            if (isFirst) scan::GatherNamesForFolder(path.c_str(), theJobState->GatherFolder, theJobState->GatherName);
        } else {
            view.ScanFileList.Append(path);
            if (isFirst) scan::GatherNamesForFile(path.c_str(), theJobState->GatherFolder, theJobState->GatherName);
        }
    }
    return firstInput;
}

// File entries first, each classified right after it is filled; then the folders.
int FillEntryTable(const CVornakelView& view, const scan::BaseFolder& base)
{
    InputEntry* table = theJobState->EntryTable;
    const int fileCount = theJobState->FileCount;
    for (int index = 0; index < fileCount; ++index) {
        scan::FillInputEntry(table[index], view.ScanFileList.At(index), base);
        const int result = ClassifyFileEntry(table[index], view.m_hWnd);
        if (result != scan::kScanComplete) return result;
    }
    for (int index = 0; index < theJobState->FolderCount; ++index) {
        InputEntry& entry = table[fileCount + index];
        scan::FillInputEntry(entry, view.ScanFolderList.At(index), base);
        entry.IsFolder = 1;
    }
    return scan::kScanComplete;
}

}  // namespace

int CVornakelView::ScanInputs()
{
    ScanFolderList.Clear();
    ScanFileList.Clear();
    const CStringArray& inputs = *theJobState->InputPaths;
    if (inputs.Count() == 0) return scan::kNoInputPaths;

    CSearchDlg searching;   // its window ends with this object, on every way out
    ShowSearchingDialog(searching, GetParent());

    const std::wstring* firstInput = ExpandInputs(*this);
    theJobState->FileCount = ScanFileList.Count();
    theJobState->FolderCount = ScanFolderList.Count();
    if (theJobState->FileCount == 0) return scan::kNoFiles;

    const SIZE_T tableBytes =
        static_cast<SIZE_T>(theJobState->FileCount + theJobState->FolderCount) * sizeof(InputEntry);
    theJobState->EntryTable = static_cast<InputEntry*>(vk::thePlatformCalls.globalAlloc(GPTR, tableBytes));
    if (theJobState->EntryTable == nullptr) {
        Warn(m_hWnd, scan::kTableAllocationMessage);
        return scan::kTableAllocationFailed;
    }
    return FillEntryTable(*this, scan::MakeBaseFolder(firstInput->c_str()));
}
