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
//     request.ulFlags = BIF_RETURNONLYFSDIRS;                // | BIF_EDITBOX for encryption
//     request.lpfn = BrowseFolderCallback;
//     request.lParam = reinterpret_cast<LPARAM>(start);
//     PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&request);
//     ... SHGetPathFromIDListW(chosen, path); CoTaskMemFree(chosen); CoTaskMemFree(start);
//
// The dialog shows a status line, in which the callback writes the selected path,
// only when the request asks for one with BIF_STATUSTEXT.
#pragma once

#include <windows.h>

#include <shlobj.h>

#include <string>

namespace dialogs {

// Selects the start item (callback data) when the dialog is ready, and writes the
// path of every new selection into the dialog's status line. A null start item
// leaves the dialog on its default selection. Returns 0.
int CALLBACK BrowseFolderCallback(HWND dialog, UINT message, LPARAM messageParam, LPARAM startItem);

// The shell item of a folder path, for use as the start item; null for an empty
// path, for a path that does not exist, and for a path that the ANSI code page
// cannot hold exactly. The caller frees the item with CoTaskMemFree.
PIDLIST_ABSOLUTE PathToItemId(std::wstring path);

}  // namespace dialogs
