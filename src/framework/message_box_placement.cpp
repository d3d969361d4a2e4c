#include "framework/message_box_placement.h"

#include "framework/wnd.h"

namespace {

// The placement in effect on this thread (the innermost one).
thread_local MessageBoxPlacement* theCurrentPlacement = nullptr;

// The class atom of dialog windows ("#32770").
constexpr ATOM kDialogClassAtom = 32770;

bool IsDialogClass(const CREATESTRUCTW* create)
{
    if (IS_INTRESOURCE(create->lpszClass))
        return LOWORD(reinterpret_cast<ULONG_PTR>(create->lpszClass)) == kDialogClassAtom;
    return lstrcmpW(create->lpszClass, L"#32770") == 0;
}

}  // namespace

MessageBoxPlacement::MessageBoxPlacement() : m_outer(theCurrentPlacement)
{
    theCurrentPlacement = this;
    m_hook = SetWindowsHookExW(WH_CBT, &MessageBoxPlacement::HookProc, nullptr, GetCurrentThreadId());
}

MessageBoxPlacement::~MessageBoxPlacement()
{
    if (m_hook != nullptr) UnhookWindowsHookEx(m_hook);
    theCurrentPlacement = m_outer;
}

LRESULT CALLBACK MessageBoxPlacement::HookProc(int code, WPARAM wParam, LPARAM lParam)
{
    MessageBoxPlacement* placement = theCurrentPlacement;
    if (placement == nullptr) return CallNextHookEx(nullptr, code, wParam, lParam);
    HWND hwnd = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_CREATEWND && placement->m_box == nullptr) {
        const CREATESTRUCTW* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
        if ((create->style & WS_CHILD) == 0 && IsDialogClass(create)) placement->m_box = hwnd;
    } else if (code == HCBT_ACTIVATE && hwnd == placement->m_box && !placement->m_placed) {
        // Only the box itself, once: windows activated again when it closes (its
        // owner) keep their places.
        placement->m_placed = true;
        CWnd box;
        box.Attach(hwnd);
        box.CenterWindow();
        box.Detach();
    }
    return CallNextHookEx(placement->m_hook, code, wParam, lParam);
}
