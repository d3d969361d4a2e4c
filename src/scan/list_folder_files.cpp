// ListFolderFiles: the files directly inside one folder, appended to the scan's file list.
#include "scan/scan_inputs.h"

#include <string>

#include "scan/folder_listing.h"
#include "scan/left_out.h"
#include "framework/string_array.h"

namespace scan {

int ListFolderFiles(CStringArray& fileList, const wchar_t* folder, const wchar_t* pattern)
{
    std::wstring searchString;
    JoinListingPath(folder, pattern, searchString);

    int appended = 0;
    std::wstring file;
    FolderListing listing(searchString);
    for (const WIN32_FIND_DATAW* item = listing.First(); item != nullptr; item = listing.Next()) {
        if (item->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (!JoinListingPath(folder, item->cFileName, file)) {
            NoteLeftOut(JoinedPath(folder, item->cFileName), LeftOutReason::PathTooLong);
            continue;
        }
        fileList.Append(file);
        ++appended;
    }
    if (listing.Failure() != 0) NoteUnreadableFolder(folder, listing.Failure());
    return appended;
}

}  // namespace scan
