#include "dialogs/key2_edit_proc.h"

#include <imm.h>

namespace {

// The input-method context taken off the focused key edit, and that edit's own
// window procedure. Only the user-interface thread touches them, and only one
// decryption-key dialog is open at a time.
HIMC keptInputContext2 = nullptr;
WNDPROC keptEditProc2 = nullptr;

bool IsShiftInsert(UINT message, WPARAM wParam)
{
    return message == WM_KEYDOWN && wParam == VK_INSERT && (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

bool RunsKey2EditProc(HWND edit)
{
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit, GWLP_WNDPROC)) == &Key2EditProc;
}

}  // namespace

LRESULT CALLBACK Key2EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The key is typed, never pasted: the same rule as for the encryption key.
    if (message == WM_PASTE || message == WM_CONTEXTMENU) return 1;
    if (IsShiftInsert(message, wParam)) return 0;
    if (keptEditProc2 == nullptr) return DefWindowProcW(edit, message, wParam, lParam);
    return CallWindowProcW(keptEditProc2, edit, message, wParam, lParam);
}

void TakeOverKey2Edit(HWND edit)
{
    if (edit == nullptr || RunsKey2EditProc(edit)) return;
    keptInputContext2 = ImmAssociateContext(edit, nullptr);
    keptEditProc2 = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Key2EditProc)));
}

void ReleaseKey2Edit(HWND edit)
{
    if (edit == nullptr || !RunsKey2EditProc(edit)) return;
    ImmAssociateContext(edit, keptInputContext2);
    SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(keptEditProc2));
    keptInputContext2 = nullptr;
    keptEditProc2 = nullptr;
}
