/*
 * Ties window handles to CWnd objects through a global handle map, so the static window procedures
 * can find an object and run its WindowProc. A window joins the map in one of two ways.
 * ClassWindowProc binds it at WM_NCCREATE when its creation parameter is the object.
 * CreateSubclassed replaces a control's procedure and keeps the old one in m_superProc for
 * DefWindowProc. Dispatch records the current message for Default, and after WM_NCDESTROY it
 * removes the handle and calls PostNcDestroy. Centring keeps a window inside its monitor's work
 * area.
 */
#include "framework/wnd.h"

#include <unordered_map>

#include "framework/module.h"
#include "framework/win_app.h"

namespace {

// Windows whose messages the framework routes to an object. One user-interface
// thread creates and uses all of them.
std::unordered_map<HWND, CWnd*>& HandleMap()
{
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}

RECT WorkAreaNear(HWND hwnd)
{
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    // MONITOR_DEFAULTTOPRIMARY gives the primary monitor when the window lies on none; rcWork
    // leaves out the taskbar.
    GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcWork;
}

// The window whose monitor a window without a visible owner is centred on: the
// application's main window (a minimized one counts by its restored place), else
// the window itself.
HWND MonitorReference(HWND hwnd)
{
    CWinApp* app = CWinApp::Current();
    // When the main window's handle is gone, the window itself is used instead.
    if (app != nullptr && app->m_mainWnd != nullptr && IsWindow(app->m_mainWnd->m_hWnd)) return app->m_mainWnd->m_hWnd;
    return hwnd;
}

}  // namespace

CWnd::~CWnd()
{
    // A window that outlives its object must stop calling into it.
    if (m_hWnd != nullptr && FromHandle(m_hWnd) == this) {
        // The control's original procedure is put back, so later messages no longer reach
        // SubclassWindowProc.
        if (m_superProc != nullptr) SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProc));
        ReleaseHandle();
    }
}

CWnd* CWnd::FromHandle(HWND hwnd)
{
    const auto found = HandleMap().find(hwnd);
    // Null for any handle that was never bound, including windows created outside the framework.
    return found == HandleMap().end() ? nullptr : found->second;
}

HWND CWnd::GetSafeOwner(HWND parent)
{
    HWND owner = parent;
    if (owner == nullptr) {
        CWinApp* app = CWinApp::Current();
        if (app != nullptr && app->m_mainWnd != nullptr) owner = app->m_mainWnd->m_hWnd;
    }
    if (owner == nullptr || !IsWindow(owner)) return nullptr;
    // The owner is raised to its top-level root, so a dialog is owned by the frame rather than by
    // a child control; null when no live window is found.
    return GetAncestor(owner, GA_ROOT);
}

void CWnd::Attach(HWND hwnd)
{
    // Attach and Detach only set m_hWnd and leave the handle map untouched, so an attached
    // window's messages are not routed to this object.
    m_hWnd = hwnd;
}

HWND CWnd::Detach()
{
    HWND hwnd = m_hWnd;
    m_hWnd = nullptr;
    return hwnd;
}

bool CWnd::CreateSubclassed(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
                            const RECT& rect, HWND parent, UINT id)
{
    HWND hwnd = CreateWindowExW(exStyle, className, title, style, rect.left, rect.top, rect.right - rect.left,
                                rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                ResourceModule(), nullptr);
    if (hwnd == nullptr) return false;
    // The handle is bound before the procedure is swapped, so the first message that reaches
    // SubclassWindowProc finds this object; messages sent during CreateWindowExW went only to the
    // class procedure.
    BindHandle(hwnd);
    m_superProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::SubclassWindowProc)));
    return true;
}

BOOL CWnd::DestroyWindow()
{
    // Returns FALSE without any call when no window is attached.
    return m_hWnd != nullptr && ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (OnWndMsg(message, wParam, lParam, &result)) return result;
    // Unhandled messages go to the replaced control procedure for subclassed windows, and to
    // DefWindowProcW otherwise.
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_superProc != nullptr) return CallWindowProcW(m_superProc, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

bool CWnd::PreTranslateMessage(MSG*)
{
    return false;
}

LRESULT CWnd::Send(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::Post(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return PostMessageW(m_hWnd, message, wParam, lParam);
}

void CWnd::SetText(const wchar_t* text)
{
    SetWindowTextW(m_hWnd, text);
}

std::wstring CWnd::GetText() const
{
    // Room is made for the text plus its terminator; the copied count trims the string, and a
    // failure leaves it empty.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(m_hWnd)) + 1, L'\0');
    const int copied = GetWindowTextW(m_hWnd, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

BOOL CWnd::ShowWindow(int command)
{
    return ::ShowWindow(m_hWnd, command);
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    return ::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}

void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}

void CWnd::Invalidate(BOOL erase)
{
    InvalidateRect(m_hWnd, nullptr, erase);
}

HWND CWnd::SetFocus()
{
    return ::SetFocus(m_hWnd);
}

HWND CWnd::GetParent() const
{
    return ::GetParent(m_hWnd);
}

HWND CWnd::GetDlgItem(int id) const
{
    return ::GetDlgItem(m_hWnd, id);
}

void CWnd::SetItemText(int id, const wchar_t* text)
{
    SetDlgItemTextW(m_hWnd, id, text);
}

std::wstring CWnd::GetItemText(int id) const
{
    HWND item = GetDlgItem(id);
    if (item == nullptr) return std::wstring();
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(item)) + 1, L'\0');
    const int copied = GetWindowTextW(item, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

void CWnd::CenterWindow(HWND alternateOwner)
{
    // A child is centred on its parent and a top-level window on its owner, unless alternateOwner
    // is given.
    const bool isChild = (GetWindowLongPtrW(m_hWnd, GWL_STYLE) & WS_CHILD) != 0;
    HWND center = alternateOwner;
    if (center == nullptr) center = isChild ? ::GetParent(m_hWnd) : GetWindow(m_hWnd, GW_OWNER);

    // A minimized or hidden owner has no place a person looks at: the window goes to
    // the middle of the work area of the monitor that holds the main window.
    const bool overCenter = center != nullptr && ::IsWindowVisible(center) && !IsIconic(center);
    // The work area comes from the monitor of the window being centred on, so the clamping below
    // keeps the window on that monitor.
    const RECT area = WorkAreaNear(overCenter ? center : MonitorReference(m_hWnd));
    RECT bounds = area;
    if (overCenter) GetWindowRect(center, &bounds);

    RECT window{};
    GetWindowRect(m_hWnd, &window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    // Example: bounds from 0 to 1000 and a window 400 wide give left = 300.
    int left = (bounds.left + bounds.right - width) / 2;
    int top = (bounds.top + bounds.bottom - height) / 2;
    // Keep the whole window on the screen.
    if (left + width > area.right) left = area.right - width;
    if (top + height > area.bottom) top = area.bottom - height;
    if (left < area.left) left = area.left;
    if (top < area.top) top = area.top;

    if (isChild) {
        POINT origin{left, top};
        // SetWindowPos takes a child's position in its parent's client coordinates.
        ScreenToClient(::GetParent(m_hWnd), &origin);
        left = origin.x;
        top = origin.y;
    }
    SetWindowPos(m_hWnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CWnd::Default()
{
    // Reuses the message that Dispatch recorded, so it is meaningful only while a message is being
    // handled.
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

bool CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    FoundHandler handler;
    if (message == WM_COMMAND) {
        // The id is in the low word and the notification code in the high word; commands may be
        // routed beyond this window, while other messages use only its own map.
        handler = FindCommandHandler(LOWORD(wParam), HIWORD(wParam));
    } else if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Notifications are matched by their code and by the id of the control that sent them.
        handler = FindInOwnMap(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom));
    } else {
        handler = FindInOwnMap(message, 0, 0);
    }
    if (!handler) return false;
    *result = handler.Invoke(wParam, lParam);
    return true;
}

void CWnd::PostNcDestroy() {}

void CWnd::BindHandle(HWND hwnd)
{
    m_hWnd = hwnd;
    // Binding a handle again replaces the earlier object.
    HandleMap()[hwnd] = this;
}

void CWnd::ReleaseHandle()
{
    HandleMap().erase(m_hWnd);
    m_hWnd = nullptr;
    m_superProc = nullptr;
}

CWnd::MessageScope::MessageScope(CWnd& wnd, UINT message, WPARAM wParam, LPARAM lParam)
    : m_wnd(wnd), m_saved(wnd.m_current)
{
    // Saving and restoring the previous message keeps m_current right when a handler sends another
    // message to the same window.
    wnd.m_current = {message, wParam, lParam};
}

CWnd::MessageScope::~MessageScope()
{
    m_wnd.m_current = m_saved;
}

LRESULT CWnd::Dispatch(CWnd& wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    {
        MessageScope scope(wnd, message, wParam, lParam);
        result = wnd.WindowProc(message, wParam, lParam);
    }
    // Cleanup runs after WindowProc, so WM_NCDESTROY handlers still see the bound handle;
    // PostNcDestroy is called once the object no longer refers to the window.
    if (message == WM_NCDESTROY) {
        wnd.ReleaseHandle();
        wnd.PostNcDestroy();
    }
    return result;
}

LRESULT CALLBACK CWnd::ClassWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        // lpCreateParams carries the object passed to CreateWindowExW; binding at WM_NCCREATE lets
        // this message and every later one reach the object.
        auto* created = static_cast<CWnd*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (created != nullptr) created->BindHandle(hwnd);
    }
    CWnd* wnd = FromHandle(hwnd);
    // Messages that arrive before WM_NCCREATE, such as WM_GETMINMAXINFO, and windows created
    // without an object get default handling.
    if (wnd == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    return Dispatch(*wnd, message, wParam, lParam);
}

LRESULT CALLBACK CWnd::SubclassWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = FromHandle(hwnd);
    // Once ReleaseHandle has run, the window has no object and falls back to DefWindowProcW rather
    // than the original control procedure.
    if (wnd == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    return Dispatch(*wnd, message, wParam, lParam);
}
