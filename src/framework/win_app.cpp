/*
 * Runs the application around one static pointer to the live CWinApp. Main stores the instance,
 * then calls InitInstance and then the message loop in Run. Run calls OnIdle whenever the queue is
 * empty and lets PreTranslate take messages before they are dispatched. ProcessShellCommand opens
 * a new document through the first template and makes its frame the main window, which OnIdle and
 * OnAppExit then use.
 */
#include "framework/win_app.h"

#include <commctrl.h>

#include "framework/command_line_info.h"
#include "framework/doc_template.h"
#include "framework/frame_wnd.h"
#include "framework/standard_ids.h"
#include "framework/wnd.h"

namespace {
CWinApp* theApp = nullptr;
}

CWinApp::CWinApp()
{
    // The most recently constructed object becomes Current.
    theApp = this;
}

CWinApp::~CWinApp()
{
    // The pointer is cleared only while it still names this object, so destroying an older object
    // leaves a newer one current.
    if (theApp == this) theApp = nullptr;
}

CWinApp* CWinApp::Current()
{
    return theApp;
}

int CWinApp::Main(HINSTANCE instance)
{
    m_hInstance = instance;
    // When initialisation fails the loop never runs, and ExitInstance's result becomes the exit
    // code.
    if (!InitInstance()) return ExitInstance();
    return Run();
}

BOOL CWinApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC =
        ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_ANIMATE_CLASS | ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
    return TRUE;
}

int CWinApp::Run()
{
    MSG msg{};
    for (;;) {
        // PM_NOREMOVE only looks at the queue: OnIdle runs each time the queue is found empty,
        // before GetMessageW blocks.
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) OnIdle();
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // GetMessageW returns 0 for WM_QUIT and -1 on error; both end the loop.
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
    // Command states are updated only when the main window is a CFrameWnd.
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_mainWnd)) frame->UpdateCommandStates();
}

void CWinApp::AddDocTemplate(std::unique_ptr<CSingleDocTemplate> docTemplate)
{
    m_templates.push_back(std::move(docTemplate));
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    ParseCommandLineText(m_commandLine != nullptr ? m_commandLine : GetCommandLineW(), info);
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info)
{
    if (info.m_shellCommand != CCommandLineInfo::FileNew || m_templates.empty()) return FALSE;
    CFrameWnd* frame = m_templates.front()->OpenNewDocument();
    if (frame == nullptr) return FALSE;
    // The frame becomes the main window only when no main window is set yet.
    if (m_mainWnd == nullptr) m_mainWnd = frame;
    return TRUE;
}

const MessageMap* CWinApp::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnCommand<&CWinApp::OnAppExit>(kIdAppExit),
    };
    static const MessageMap map{CCmdTarget::GetMessageMap(), entries};
    return &map;
}

void CWinApp::OnAppExit()
{
    // Posting WM_CLOSE lets the main window run its usual close handling instead of quitting at
    // once.
    if (m_mainWnd != nullptr) m_mainWnd->Post(WM_CLOSE);
}

bool CWinApp::PreTranslate(MSG* msg)
{
    for (HWND hwnd = msg->hwnd; hwnd != nullptr; hwnd = GetParent(hwnd)) {
        CWnd* wnd = CWnd::FromHandle(hwnd);
        if (wnd != nullptr && wnd->PreTranslateMessage(msg)) return true;
        // The walk stops at the first window without WS_CHILD, so the owners of a top-level window
        // are never asked.
        if ((GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) == 0) break;
    }
    return false;
}
