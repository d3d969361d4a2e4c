// The input scanner: expands InputPaths into the input entry table, tells containers
// from plain files, checks every container's header and sets the counters of
// JobState. The lists it fills belong to the caller (the view keeps them for the
// whole run).
#pragma once

#include <windows.h>

class CStringArray;

namespace scan {

// The string lists the scan fills: every folder and every file found, in order.
struct ScanLists {
    CStringArray& folders;
    CStringArray& files;
};

// Builds the input entry table from InputPaths; 0 or a negative code
// (scan_codes.h). Messages have `owner` as their owner; the searching dialog, shown
// while the scan runs, is owned by `searchOwner`.
int ScanInputs(HWND owner, HWND searchOwner, const ScanLists& lists);

// Appends the files directly inside `folder` that match `pattern` to `fileList`;
// returns how many. A listing that cannot be started or breaks off keeps what it
// delivered and notes the folder as unreadable (left_out.h).
int ListFolderFiles(CStringArray& fileList, const wchar_t* folder, const wchar_t* pattern);

// Appends every folder below `folder` to `folderList`, parent before child; returns
// the number of direct subfolders. A folder whose listing fails is noted as
// ListFolderFiles does, and the walk goes on with the rest.
int WalkSubfolders(CStringArray& folderList, const wchar_t* folder);

}  // namespace scan
