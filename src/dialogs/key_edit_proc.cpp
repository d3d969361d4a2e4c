#include "dialogs/key_edit_proc.h"

namespace dialogs {

namespace {

// The input-method context taken off the focused key edit, and that edit's own
// window procedure. Only the user-interface thread touches them, and only one key
// dialog (encryption or decryption) is open at a time.
HIMC keptInputContext = nullptr;
bool inputContextTaken = false;
WNDPROC keptEditProc = nullptr;

// Shift+Insert: some edit controls paste for it directly, without sending WM_PASTE.
bool IsShiftInsert(UINT message, WPARAM wParam)
{
    return message == WM_KEYDOWN && wParam == VK_INSERT && (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

bool RunsKeyEditProc(HWND edit)
{
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit, GWLP_WNDPROC)) == &KeyEditProc;
}

}  // namespace

LRESULT CALLBACK KeyEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Typing is the only way to fill a key edit: a pasted key is one the user may
    // never have typed, and must type again to decrypt.
    if (message == WM_PASTE || message == WM_CONTEXTMENU) return 1;
    if (IsShiftInsert(message, wParam)) return 0;
    if (keptEditProc == nullptr) return DefWindowProcW(edit, message, wParam, lParam);
    return CallWindowProcW(keptEditProc, edit, message, wParam, lParam);
}

void TakeOverKeyEdit(HWND edit, bool keepInputMethod)
{
    if (edit == nullptr || RunsKeyEditProc(edit)) return;
    inputContextTaken = !keepInputMethod;
    keptInputContext = inputContextTaken ? ImmAssociateContext(edit, nullptr) : nullptr;
    keptEditProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&KeyEditProc)));
}

void ReleaseKeyEdit(HWND edit)
{
    if (edit == nullptr || !RunsKeyEditProc(edit)) return;
    if (inputContextTaken) ImmAssociateContext(edit, keptInputContext);
    SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(keptEditProc));
    keptInputContext = nullptr;
    inputContextTaken = false;
    keptEditProc = nullptr;
}

}  // namespace dialogs
