// WalkSubfolders: every folder below one folder, parent before child, appended to
// the scan's folder list.
#include "scan/scan_inputs.h"

#include <string>

#include "scan/folder_listing.h"
#include "scan/left_out.h"
#include "framework/string_array.h"

namespace scan {

int WalkSubfolders(CStringArray& folderList, const wchar_t* folder)
{
    std::wstring searchString;
    JoinListingPath(folder, kAllItems, searchString);

    int directSubfolders = 0;
    FolderListing listing(searchString);
    for (const WIN32_FIND_DATAW* item = listing.First(); item != nullptr; item = listing.Next()) {
        if (!(item->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || IsDotItem(*item)) continue;
        std::wstring subfolder;
        // A path that had to be cut names another folder: neither it nor anything
        // below it is taken.
        if (!JoinListingPath(folder, item->cFileName, subfolder)) {
            NoteLeftOut(JoinedPath(folder, item->cFileName), LeftOutReason::PathTooLong);
            continue;
        }
        folderList.Append(subfolder);
        ++directSubfolders;
        // A link is listed but not entered: it may lead back into this tree, and the
        // walk must end.
        if (IsUnwalkedLink(subfolder)) {
            NoteLeftOut(subfolder, LeftOutReason::LinkNotFollowed);
            continue;
        }
        WalkSubfolders(folderList, subfolder.c_str());
    }
    if (listing.Failure() != 0) NoteUnreadableFolder(folder, listing.Failure());
    return directSubfolders;
}

}  // namespace scan
