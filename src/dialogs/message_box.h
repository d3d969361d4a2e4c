// The program's message boxes: shown through the platform seam (os/platform_seams.h),
// so a test can answer them, and centred as the program's dialogs are.
#pragma once

#include <windows.h>

namespace dialogs {

// A message box over `owner`, or in the middle of the screen when the owner is
// hidden or minimized. Returns the button the user chose.
int ShowMessage(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);

}  // namespace dialogs
