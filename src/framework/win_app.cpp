#include "framework/win_app.h"

#include <commctrl.h>

#include "framework/wnd.h"

namespace {
CWinApp* theApp = nullptr;
}

CWinApp::CWinApp()
{
    theApp = this;
}

CWinApp::~CWinApp()
{
    if (theApp == this) theApp = nullptr;
}

CWinApp* CWinApp::Current()
{
    return theApp;
}

int CWinApp::Main(HINSTANCE instance)
{
    m_hInstance = instance;
    if (!InitInstance()) return ExitInstance();
    return Run();
}

BOOL CWinApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_ANIMATE_CLASS |
                     ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
    return TRUE;
}

int CWinApp::Run()
{
    MSG msg{};
    for (;;) {
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) OnIdle();
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) break;
        if (PreTranslate(&msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return ExitInstance();
}

int CWinApp::ExitInstance()
{
    return 0;
}

void CWinApp::OnIdle()
{
}

bool CWinApp::PreTranslate(MSG* msg)
{
    for (HWND hwnd = msg->hwnd; hwnd != nullptr; hwnd = GetParent(hwnd)) {
        CWnd* wnd = CWnd::FromHandle(hwnd);
        if (wnd != nullptr && wnd->PreTranslateMessage(msg)) return true;
        if ((GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) == 0) break;
    }
    return false;
}
