// The callback and the start-folder item behind the shell's folder-browse dialog,
// with which the jobs let the user choose a destination folder.
//
// Use, as both jobs do (COM initialised on the thread):
//
//     PIDLIST_ABSOLUTE start = PathToItemId(startFolder);   // may be null
//     wchar_t displayName[MAX_PATH];
//     BROWSEINFOW request{};
//     request.hwndOwner = viewWindow;
//     request.pidlRoot = nullptr;                            // the desktop
//     request.pszDisplayName = displayName;
//     request.lpszTitle = L"...";
//     request.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;  // | BIF_EDITBOX for encryption
//     request.lpfn = BrowseFolderCallback;
//     request.lParam = reinterpret_cast<LPARAM>(start);
//     PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&request);
//     ... SHGetPathFromIDListW(chosen, path); CoTaskMemFree(chosen); CoTaskMemFree(start);
//
// The new style (BIF_NEWDIALOGSTYLE) has the button that makes a new folder, and no
// status line: the callback shows the selected folder's path on a second line below
// the instruction instead.
#pragma once

#include <windows.h>

#include <shlobj.h>

#include <string>

namespace dialogs {

// Selects the start item (callback data) when the dialog is ready, and shows the
// path of every new selection on the instruction's second line, shortened in its
// middle to the line's width. A null start item leaves the dialog on its default
// selection; a selection without a file-system path shows the instruction alone.
// Returns 0.
int CALLBACK BrowseFolderCallback(HWND dialog, UINT message, LPARAM messageParam, LPARAM startItem);

// The shell item of a folder path, for use as the start item; null for an empty
// path, for a path that does not exist, and for a path that the ANSI code page
// cannot hold exactly. The caller frees the item with CoTaskMemFree.
PIDLIST_ABSOLUTE PathToItemId(std::wstring path);

// The browser's instruction line (the request's lpszTitle), which the callback
// extends by the selected path.
inline constexpr int kBrowseInstructionId = 0x3742;
// The browser's button that makes a new folder below the selection (new style).
inline constexpr int kBrowseNewFolderButtonId = 0x3746;

}  // namespace dialogs
