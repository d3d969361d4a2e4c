/*
 * Works another process's controls through window messages. Reads and most state changes go
 * through SendMessageWithLimit, which turns a window that does not answer into an exception naming
 * its class and the message. Button presses and key strokes go through PostOrThrow, which returns
 * once the message is queued. Control returns null for an unknown id, while the id-taking helpers
 * go through ExistingControl and throw instead.
 */
#include "controls.h"

#include "text.h"
#include "waiting.h"
#include "window_finder.h"

#include <stdexcept>

namespace e2e {

LRESULT SendMessageWithLimit(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, static_cast<UINT>(kMessageTimeout.count()),
                             &result)) {
        throw std::runtime_error("window " + WideToUtf8(ClassNameOf(window)) + " did not answer message " +
                                 std::to_string(message) + " (error " + std::to_string(GetLastError()) + ")");
    }
    return static_cast<LRESULT>(result);
}

namespace {

void PostOrThrow(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!PostMessageW(window, message, wParam, lParam)) {
        throw std::runtime_error("cannot post message " + std::to_string(message) + " (error " +
                                 std::to_string(GetLastError()) + ")");
    }
}

HWND ExistingControl(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control) throw std::runtime_error("the dialog has no control " + std::to_string(id));
    return control;
}

}  // namespace

HWND Control(HWND dialog, int id)
{
    return GetDlgItem(dialog, id);
}

HWND ChildByClass(HWND parent, std::wstring_view className, int index)
{
    for (HWND child : DescendantWindows(parent)) {
        // index is counted down only on class matches. With index 1, the first match takes it from
        // 1 to 0 and is passed over; the second sees 0 and is returned.
        if (ClassNameOf(child) == className && index-- == 0) return child;
    }
    return nullptr;
}

std::wstring GetText(HWND window)
{
    const auto length = static_cast<size_t>(SendMessageWithLimit(window, WM_GETTEXTLENGTH, 0, 0));
    // One extra character holds the terminating zero that WM_GETTEXT writes. Resizing to the
    // copied count drops it, and also trims the text if it got shorter between the two messages.
    std::wstring text(length + 1, L'\0');
    const auto copied = static_cast<size_t>(
        SendMessageWithLimit(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    text.resize(copied);
    return text;
}

void SetText(HWND window, std::wstring_view text)
{
    // The result is not judged: edits answer TRUE, combo boxes CB_OKAY (0).
    const std::wstring terminated(text);
    SendMessageWithLimit(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(terminated.c_str()));
}

std::wstring GetControlText(HWND dialog, int id)
{
    return GetText(ExistingControl(dialog, id));
}

void SetControlText(HWND dialog, int id, std::wstring_view text)
{
    SetText(ExistingControl(dialog, id), text);
}

int GetCheckState(HWND button)
{
    return static_cast<int>(SendMessageWithLimit(button, BM_GETCHECK, 0, 0));
}

void SetCheckState(HWND button, int state)
{
    SendMessageWithLimit(button, BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

void ClickToCheckState(HWND button, bool checked)
{
    // When the box is already in the wanted state, a click would toggle it away, so nothing is
    // sent.
    if ((GetCheckState(button) == BST_CHECKED) == checked) return;
    // Sent, not posted: a check box opens no dialog, and the caller reads the new state next.
    SendMessageWithLimit(button, BM_CLICK, 0, 0);
}

void ClickButton(HWND button)
{
    PostOrThrow(button, BM_CLICK, 0, 0);
}

void ClickButton(HWND dialog, int id)
{
    ClickButton(ExistingControl(dialog, id));
}

void SendCommand(HWND dialog, int id)
{
    // lParam carries the button's handle, as a real notification does. GetDlgItem gives null for a
    // missing control, and the command is posted anyway.
    PostOrThrow(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void TypeText(HWND window, std::wstring_view text)
{
    // lParam 1 is a repeat count of one, with no scan code.
    for (wchar_t c : text) SendMessageWithLimit(window, WM_CHAR, c, 1);
}

void SendCtrlV(HWND edit)
{
    SendMessageWithLimit(edit, WM_CHAR, 0x16, 1);
}

void SendPaste(HWND edit)
{
    SendMessageWithLimit(edit, WM_PASTE, 0, 0);
}

void PressKey(HWND window, UINT virtualKey)
{
    // The scan code goes into bits 16 to 23 and the repeat count 1 into the low word. The release
    // also sets bit 30 (key was down) and bit 31 (key is being released).
    const LPARAM scanCode = static_cast<LPARAM>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC)) << 16;
    PostOrThrow(window, WM_KEYDOWN, virtualKey, scanCode | 1);
    PostOrThrow(window, WM_KEYUP, virtualKey, scanCode | 1 | (1LL << 30) | (1LL << 31));
}

bool SetClipboardText(std::wstring_view text)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (!memory) return false;
    auto* target = static_cast<wchar_t*>(GlobalLock(memory));
    text.copy(target, text.size());
    target[text.size()] = L'\0';
    GlobalUnlock(memory);

    // Another program may hold the clipboard for a moment.
    if (!WaitUntil([] { return OpenClipboard(nullptr) != FALSE; }, Milliseconds(5000))) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    const bool placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    // Once SetClipboardData succeeds, the clipboard owns the memory, so it is freed here only when
    // placing it failed.
    if (!placed) GlobalFree(memory);
    return placed;
}

bool IsMinimized(HWND window)
{
    return IsIconic(window) != FALSE;
}

bool IsEnabled(HWND window)
{
    return IsWindowEnabled(window) != FALSE;
}

bool IsVisible(HWND window)
{
    return IsWindowVisible(window) != FALSE;
}

}  // namespace e2e
