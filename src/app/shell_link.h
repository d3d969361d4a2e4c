// Shortcut files (shell links) to the program: the Send To entry written at every
// start and the desktop shortcut the welcome dialog offers. Both start the program
// with the dropped or chosen paths as arguments.
#pragma once

#include <windows.h>

#include <string>

namespace app {

// The file name of both shortcuts, appended to the folder.
inline constexpr wchar_t kShortcutFileName[] = L"\\Vornakel 暗号復号.lnk";
// The description of the desktop shortcut (the Send To entry has none).
inline constexpr wchar_t kDesktopShortcutDescription[] = L"ファイルやフォルダをドラッグアンドドロップしてください";

// Writes a shell link at `path` (an existing file of that name is replaced) through
// the shell's link object: target, description, arguments, working folder, icon
// (`iconPath` may be null) and show state, in that order. A file that already holds
// exactly the bytes the link object would save is left as it is (S_OK). Needs the
// component system initialised on the thread. Returns the failing step's result,
// else the save's.
HRESULT CreateShortcut(const wchar_t* path, const wchar_t* target, const wchar_t* description, const wchar_t* arguments,
                       const wchar_t* workingFolder, const wchar_t* iconPath, int iconIndex, int showCommand);

// The working folder of a shortcut to `modulePath`: its drive and folder without the
// trailing backslash, in double quotes ("\"C:\\Program Files\\Tool\"", "\"D:\"").
std::wstring ShortcutWorkingFolder(const wchar_t* modulePath);

// The shortcut's path in special folder `csidl` (created if missing); empty when the
// folder is unknown or the path would not fit into 259 characters.
std::wstring ShortcutPathIn(int csidl);

// A shortcut to `modulePath` in special folder `csidl` (CSIDL_SENDTO,
// CSIDL_DESKTOPDIRECTORY): the quoted program as target, no arguments, the working
// folder above, `description`, no icon, normal window. The thread's apartment is
// entered first if it was not yet, and stays (com_apartment.h). Every failure is
// silent; false tells a caller that no shortcut was written.
bool WriteProgramShortcut(int csidl, const wchar_t* modulePath, const wchar_t* description);

}  // namespace app
