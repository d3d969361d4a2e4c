// The common dialogs a job opens: the Save-As dialog and the folder browser.
// Both are known by their controls, not by their captions, which follow the language
// of the system and the program's choice of title.
#pragma once

#include "waiting.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace e2e {

class TargetProcess;

// The file-name box of the Open and Save-As dialogs (a combo box with an edit inside).
inline constexpr int kFileNameBoxId = 0x047C;

HWND WaitForFileDialog(const TargetProcess& process, Milliseconds timeout = kWindowTimeout);

// The edit that holds the file name: the one inside the combo box, or the box itself.
HWND FileNameEdit(HWND fileDialog);
std::wstring GetFileDialogName(HWND fileDialog);
void SetFileDialogName(HWND fileDialog, std::wstring_view fileName);

// The folder the dialog shows (CDM_GETFOLDERPATH).
std::wstring GetFileDialogFolder(const TargetProcess& process, HWND fileDialog);

// Enters the name (a bare name is taken in the folder shown; a full path stands for
// itself) and presses Save (IDOK). Returns at once.
void SaveAs(HWND fileDialog, std::wstring_view fileName);

// The folder browser: a dialog with a tree of folders.
HWND WaitForFolderBrowser(const TargetProcess& process, Milliseconds timeout = kWindowTimeout);

// Selects the folder ("D:\a\b") in the browser's tree: BFFM_SETSELECTIONW with the
// path written into the program's memory; when Wine's browser ignores that (see
// file_dialogs.cpp), the drive is selected that way and the folders below it are
// opened by name in the tree. Throws std::runtime_error unless the tree then shows
// exactly that folder (one that does not exist, for example).
void SelectFolder(const TargetProcess& process, HWND browser, std::wstring_view folder);

// The name of the selected tree item, as the tree shows it.
std::wstring SelectedFolderName(const TargetProcess& process, HWND browser);

// SelectFolder, then OK. Returns at once after the press.
void ChooseFolder(const TargetProcess& process, HWND browser, std::wstring_view folder);

}  // namespace e2e
