// ListFolderFiles: the files directly inside one folder, appended to ScanFileList.
#include "app/vornakel_view.h"

#include <string>

#include "decrypt/folder_listing.h"

int CVornakelView::ListFolderFiles(const wchar_t* folder, const wchar_t* pattern)
{
    std::wstring searchString;
    scan::JoinListingPath(folder, pattern, searchString);

    int appended = 0;
    std::wstring file;
    scan::FolderListing listing(searchString);
    // The listing yields entries from First and then Next until null. Directory entries, "." and
    // ".." among them, are skipped, and each file is joined to `folder` as a full path.
    for (const WIN32_FIND_DATAW* item = listing.First(); item != nullptr; item = listing.Next()) {
        if (item->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        scan::JoinListingPath(folder, item->cFileName, file);
        ScanFileList.Append(file);
        ++appended;
    }
    // The count covers this call's appends only, not the list's size. It is 0 when nothing
    // matched.
    return appended;
}
