// A program that does nothing but show one modal dialog and end when it is closed:
// what any program pays under Wine to put its first dialog on the screen, the measure
// that startup_bench.exe holds vornakel.exe's start-up against. Ends with 0 when the
// dialog was shown and closed, with 1 when it could not be made.
#include <windows.h>

#include "minimal_dialog_ids.h"

namespace {

INT_PTR CALLBACK MinimalDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    const INT_PTR closedWith = DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_MINIMAL), nullptr, MinimalDialogProc, 0);
    return closedWith == IDOK || closedWith == IDCANCEL ? 0 : 1;
}
