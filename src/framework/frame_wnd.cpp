/*
 * Registers one window class for every frame and creates the frame window with the menu,
 * accelerators, title and icons of one resource number. During that creation, WM_CREATE makes the
 * view from the creation context and links it to the document. After that, the frame lays out its
 * toolbar, status bar and view, and keeps menu items and toolbar buttons enabled exactly when a
 * command handler exists. It also shows resource prompt strings as status text and tooltips.
 * Commands go to the view first, then the frame's own map, then the application. Destroying the
 * main frame ends the message loop.
 */
#include "framework/frame_wnd.h"

#include <commctrl.h>

#include "framework/document.h"
#include "framework/dpi_layout.h"
#include "framework/module.h"
#include "framework/standard_ids.h"
#include "framework/status_bar.h"
#include "framework/tool_bar.h"
#include "framework/view.h"
#include "framework/win_app.h"

namespace {

constexpr wchar_t kFrameClassName[] = L"VornakelFrame";

}  // namespace

bool CFrameWnd::RegisterFrameClass()
{
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // A class already registered in the resource module by an earlier frame is reused, since
    // registering it a second time would fail.
    if (GetClassInfoExW(ResourceModule(), kFrameClassName, &existing)) return true;

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = &CWnd::ClassWindowProc;
    windowClass.hInstance = ResourceModule();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // By the Windows convention, a system colour index plus one stands for that colour's brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
    windowClass.lpszClassName = kFrameClassName;
    return RegisterClassExW(&windowClass) != 0;
}

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd()
{
    if (m_hWnd != nullptr) ::DestroyWindow(m_hWnd);
}

bool CFrameWnd::LoadFrame(UINT resourceId, CCreateContext* context)
{
    if (!RegisterFrameClass()) return false;
    HMENU menu = LoadMenuW(ResourceModule(), MAKEINTRESOURCEW(resourceId));
    if (menu == nullptr) return false;
    m_title = ResourceStringPart(LoadResourceString(resourceId), 0);
    // The accelerator table is optional; PreTranslateMessage skips a null table.
    m_accelerators = LoadAcceleratorsW(ResourceModule(), MAKEINTRESOURCEW(resourceId));

    // The context is set only while CreateWindowExW runs, because WM_CREATE arrives inside that
    // call and OnCreate reads it. It is cleared afterwards so no pointer to the caller's context
    // is kept.
    m_createContext = context;
    // No WS_EX_ACCEPTFILES: the frame takes no dropped files.
    HWND hwnd =
        CreateWindowExW(0, kFrameClassName, m_title.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, menu, ResourceModule(), this);
    m_createContext = nullptr;
    if (hwnd == nullptr) {
        // A failed creation may already have destroyed the window with its menu, so the handle is
        // checked before it is destroyed.
        if (IsMenu(menu)) DestroyMenu(menu);
        return false;
    }

    m_iconResource = resourceId;
    // The icons are picked for the frame's scale now; OnDpiChanged picks them again.
    m_icons.Apply(m_hWnd, resourceId, WindowDpi(m_hWnd));
    return true;
}

int CFrameWnd::OnCreate(CREATESTRUCTW*)
{
    // Returning -1 from WM_CREATE makes CreateWindowExW return null, so LoadFrame fails.
    if (m_createContext == nullptr || m_createContext->newView == nullptr) return -1;
    std::unique_ptr<CView> view(m_createContext->newView());
    view->m_document = m_createContext->document;
    if (!view->CreateView(m_hWnd, kIdViewPane)) return -1;
    // Only a created view is linked to the document, which lets SetTitle reach this frame's
    // caption.
    if (view->m_document != nullptr) view->m_document->m_view = view.get();
    m_view = std::move(view);
    return 0;
}

void CFrameWnd::InitialUpdateFrame()
{
    if (m_view != nullptr) m_view->OnInitialUpdate();
    UpdateTitle();
    RecalcLayout();
    UpdateCommandStates();
}

void CFrameWnd::UpdateTitle()
{
    CDocument* document = GetActiveDocument();
    std::wstring caption = m_title;
    // For example, document title "Doc" and frame title "App" give "Doc - App"; with an empty
    // document title the caption is "App".
    if (document != nullptr && !document->GetTitle().empty()) caption = document->GetTitle() + L" - " + m_title;
    // The caption is compared first so that an unchanged caption is not set again.
    if (GetText() != caption) SetText(caption.c_str());
}

CDocument* CFrameWnd::GetActiveDocument() const
{
    return m_view != nullptr ? m_view->GetDocument() : nullptr;
}

void CFrameWnd::RecalcLayout()
{
    RECT client{};
    GetClientRect(m_hWnd, &client);
    int top = client.top;
    int bottom = client.bottom;

    // The cast yields null when the child is missing or is not a CToolBar, and then the bar takes
    // no room.
    auto* toolBar = dynamic_cast<CToolBar*>(FromHandle(GetDlgItem(kIdToolBar)));
    if (toolBar != nullptr && toolBar->IsWindowVisible()) top += toolBar->Resize();
    // The status bar lays out its panes again for the new width.
    auto* statusBar = dynamic_cast<CStatusBar*>(FromHandle(GetDlgItem(kIdStatusBar)));
    if (statusBar != nullptr && statusBar->IsWindowVisible()) bottom -= statusBar->Resize();
    if (m_view != nullptr) {
        SetWindowPos(m_view->m_hWnd, nullptr, client.left, top, client.right - client.left,
                     bottom > top ? bottom - top : 0, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

bool CFrameWnd::DockControlBar(CToolBar& bar)
{
    // The bar's sides, the frame's sides and the top must all overlap.
    if ((bar.DockSides() & m_dockSides & kAlignTop) == 0 || bar.m_hWnd == nullptr) return false;
    SetWindowLongPtrW(bar.m_hWnd, GWL_STYLE, (GetWindowLongPtrW(bar.m_hWnd, GWL_STYLE) & ~CCS_BOTTOM) | CCS_TOP);
    // SW_SHOWNA shows the bar without activating it.
    bar.ShowWindow(SW_SHOWNA);
    RecalcLayout();
    return true;
}

void CFrameWnd::UpdateCommandStates()
{
    HWND toolBarWindow = GetDlgItem(kIdToolBar);
    if (toolBarWindow != nullptr) {
        const int count = static_cast<int>(SendMessageW(toolBarWindow, TB_BUTTONCOUNT, 0, 0));
        for (int index = 0; index < count; ++index) {
            TBBUTTON button{};
            SendMessageW(toolBarWindow, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button));
            // Separators carry no command.
            if (button.fsStyle & BTNS_SEP) continue;
            const UINT command = static_cast<UINT>(button.idCommand);
            const bool enable = HasCommandHandler(command);
            // The state is changed only when it differs, so each idle pass does not repaint every
            // button.
            const bool enabled = SendMessageW(toolBarWindow, TB_ISBUTTONENABLED, command, 0) != 0;
            if (enable != enabled) SendMessageW(toolBarWindow, TB_ENABLEBUTTON, command, MAKELPARAM(enable, 0));
        }
    }
    if (auto* statusBar = dynamic_cast<CStatusBar*>(FromHandle(GetDlgItem(kIdStatusBar)))) {
        statusBar->UpdateIndicators();
    }
}

FoundHandler CFrameWnd::FindCommandHandler(UINT id, UINT code)
{
    if (m_view != nullptr) {
        // The view is asked first, so its binding of a command wins over the frame's and the
        // application's.
        if (FoundHandler found = m_view->FindCommandHandler(id, code)) return found;
    }
    if (FoundHandler own = CWnd::FindCommandHandler(id, code)) return own;
    if (CWinApp* app = CWinApp::Current()) return app->FindCommandHandler(id, code);
    return {};
}

bool CFrameWnd::PreTranslateMessage(MSG* msg)
{
    // A translated key becomes a WM_COMMAND to the frame; true tells the message loop not to
    // dispatch the original message.
    return m_accelerators != nullptr && TranslateAcceleratorW(m_hWnd, m_accelerators, msg);
}

const MessageMap* CFrameWnd::GetMessageMap() const
{
    // The id range 0 to 0xFFFF takes tooltip requests from any tool; for toolbar buttons idFrom is
    // the button's command id.
    static const MessageEntry entries[] = {
        OnMessage<&CFrameWnd::OnCreateMessage>(WM_CREATE),
        OnMessage<&CFrameWnd::OnSize>(WM_SIZE),
        OnMessage<&CFrameWnd::OnSetFocus>(WM_SETFOCUS),
        OnMessage<&CFrameWnd::OnDestroy>(WM_DESTROY),
        OnMessage<&CFrameWnd::OnDpiChanged>(WM_DPICHANGED),
        OnMessage<&CFrameWnd::OnInitMenuPopup>(WM_INITMENUPOPUP),
        OnMessage<&CFrameWnd::OnMenuSelect>(WM_MENUSELECT),
        OnMessage<&CFrameWnd::OnExitMenuLoop>(WM_EXITMENULOOP),
        OnNotify<&CFrameWnd::OnToolTipText>(0, 0xFFFF, TTN_GETDISPINFOW),
        OnCommand<&CFrameWnd::OnViewToolBar>(kIdViewToolBar),
        OnCommand<&CFrameWnd::OnViewStatusBar>(kIdViewStatusBar),
    };
    static const MessageMap map{CWnd::GetMessageMap(), entries};
    return &map;
}

LRESULT CFrameWnd::OnCreateMessage(WPARAM, LPARAM lParam)
{
    return OnCreate(reinterpret_cast<CREATESTRUCTW*>(lParam));
}

LRESULT CFrameWnd::OnSize(WPARAM, LPARAM)
{
    RecalcLayout();
    return 0;
}

LRESULT CFrameWnd::OnSetFocus(WPARAM, LPARAM)
{
    if (m_view != nullptr) m_view->SetFocus();
    return 0;
}

LRESULT CFrameWnd::OnDpiChanged(WPARAM wParam, LPARAM lParam)
{
    // The high word holds the new vertical dots per inch; a zero is ignored.
    const UINT newDpi = HIWORD(wParam);
    if (newDpi == 0) return 0;
    m_icons.Apply(m_hWnd, m_iconResource, newDpi);
    // The system proposes the frame's size at the new scale; a minimized frame keeps
    // its place among the minimized windows.
    const auto* suggested = reinterpret_cast<const RECT*>(lParam);
    if (suggested != nullptr && !IsIconic(m_hWnd)) {
        SetWindowPos(m_hWnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return 0;
}

LRESULT CFrameWnd::OnDestroy(WPARAM, LPARAM)
{
    CWinApp* app = CWinApp::Current();
    // Only the application's main window ends the message loop. The pointer is cleared first so
    // the application keeps no pointer to a destroyed window.
    if (app != nullptr && app->m_mainWnd == this) {
        app->m_mainWnd = nullptr;
        PostQuitMessage(0);
    }
    return 0;
}

LRESULT CFrameWnd::OnInitMenuPopup(WPARAM wParam, LPARAM lParam)
{
    // A nonzero high word marks the window menu.
    if (HIWORD(lParam)) return Default();  // the window menu keeps its own states
    HMENU menu = reinterpret_cast<HMENU>(wParam);
    const int count = GetMenuItemCount(menu);
    for (int index = 0; index < count; ++index) {
        const UINT id = GetMenuItemID(menu, index);
        // GetMenuItemID gives 0 for a separator and -1 for an item that opens a submenu.
        if (id == 0 || id == static_cast<UINT>(-1)) continue;  // separator or pop-up
        const UINT state = HasCommandHandler(id) ? MF_ENABLED : MF_GRAYED;
        EnableMenuItem(menu, static_cast<UINT>(index), MF_BYPOSITION | state);
        // These two items carry a check mark that follows whether their bar is visible.
        if (id == kIdViewToolBar || id == kIdViewStatusBar) {
            HWND bar = GetDlgItem(id == kIdViewToolBar ? kIdToolBar : kIdStatusBar);
            const bool shown = bar != nullptr && ::IsWindowVisible(bar);
            CheckMenuItem(menu, static_cast<UINT>(index), MF_BYPOSITION | (shown ? MF_CHECKED : MF_UNCHECKED));
        }
    }
    return 0;
}

LRESULT CFrameWnd::OnMenuSelect(WPARAM wParam, LPARAM lParam)
{
    const UINT flags = HIWORD(wParam);
    // Flags of 0xFFFF with a null menu mean the menu closed, so the idle message returns.
    if (flags == 0xFFFF && lParam == 0) {
        SetMessageText(LoadResourceString(kIdIdleMessage));
    } else if (flags & (MF_POPUP | MF_SEPARATOR | MF_SYSMENU)) {
        SetMessageText(std::wstring());
    } else {
        // The low word is the item's command id; part 0 of its prompt string is the status text.
        SetMessageText(ResourceStringPart(LoadResourceString(LOWORD(wParam)), 0));
    }
    return 0;
}

LRESULT CFrameWnd::OnExitMenuLoop(WPARAM, LPARAM)
{
    SetMessageText(LoadResourceString(kIdIdleMessage));
    return 0;
}

void CFrameWnd::OnToolTipText(NMHDR* header, LRESULT* result)
{
    // A command's prompt string holds the status text, a line break and the tip.
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
    // The text is kept in a member so the pointer handed to the tooltip stays valid after this
    // handler returns.
    m_toolTipText = ResourceStringPart(LoadResourceString(static_cast<UINT>(header->idFrom)), 1);
    info->lpszText = m_toolTipText.data();
    // With a null instance, lpszText is read as text and not as a resource id.
    info->hinst = nullptr;
    *result = 0;
}

void CFrameWnd::OnViewToolBar()
{
    ToggleBar(kIdToolBar);
}

void CFrameWnd::OnViewStatusBar()
{
    ToggleBar(kIdStatusBar);
}

void CFrameWnd::ToggleBar(UINT childId)
{
    HWND bar = GetDlgItem(static_cast<int>(childId));
    if (bar == nullptr) return;
    ::ShowWindow(bar, ::IsWindowVisible(bar) ? SW_HIDE : SW_SHOW);
    RecalcLayout();
}

void CFrameWnd::SetMessageText(const std::wstring& text)
{
    HWND statusBar = GetDlgItem(kIdStatusBar);
    // Part 0 of the status bar shows the text; without a status bar nothing happens.
    if (statusBar != nullptr) SendMessageW(statusBar, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(text.c_str()));
}
