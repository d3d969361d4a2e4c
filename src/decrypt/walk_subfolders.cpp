// WalkSubfolders: every folder below one folder, parent before child, appended to
// ScanFolderList.
#include "app/vornakel_view.h"

#include <string>

#include "decrypt/folder_listing.h"

int CVornakelView::WalkSubfolders(const wchar_t* folder)
{
    std::wstring searchString;
    scan::JoinListingPath(folder, scan::kAllItems, searchString);

    int directSubfolders = 0;
    scan::FolderListing listing(searchString);
    for (const WIN32_FIND_DATAW* item = listing.First(); item != nullptr; item = listing.Next()) {
        if (!(item->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || scan::IsDotItem(*item)) continue;
        std::wstring subfolder;
        const bool fitted = scan::JoinListingPath(folder, item->cFileName, subfolder);
        ScanFolderList.Append(subfolder);
        ++directSubfolders;
        // A link is listed but not entered: it may lead back into this tree, and the
        // walk must end. A path that had to be cut names another folder, and walking
        // it could repeat the same cut path forever.
        if (fitted && !scan::IsFolderLink(item->dwFileAttributes)) WalkSubfolders(subfolder.c_str());
    }
    return directSubfolders;
}
