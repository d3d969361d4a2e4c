// CWnd: a framework object bound to one window. Windows created by the framework
// (frames, views) route every message through the object's message map and then
// to its virtual DefWindowProc; control members of dialogs only refer to their
// window and leave its messages alone.
//
// Note: DefWindowProc is also a windows.h macro (DefWindowProcW). The member keeps
// that name in every file that includes windows.h, so overrides line up.
#pragma once

#include <windows.h>

#include <string>

#include "framework/cmd_target.h"

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    ~CWnd() override;

    HWND m_hWnd = nullptr;

    // The object of a window that the framework created or took over; null for any
    // other window.
    static CWnd* FromHandle(HWND hwnd);

    // The owner for a dialog of this program: the top-level window of `parent`, or
    // the application's main window when `parent` is null (null when neither exists).
    static HWND GetSafeOwner(HWND parent);

    // Refers to an existing window without taking over its messages (control members).
    void Attach(HWND hwnd);
    HWND Detach();

    // Creates a window of an existing class (for example a common control) and takes
    // over its messages: they pass through this object's message map, and what the
    // map does not handle goes to the class's own procedure through DefWindowProc.
    bool CreateSubclassed(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, const RECT& rect,
                          HWND parent, UINT id);

    virtual BOOL DestroyWindow();
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Lets a window take a queued message before it is translated and dispatched;
    // true when the message was consumed.
    virtual bool PreTranslateMessage(MSG* msg);

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void SetText(const wchar_t* text);
    std::wstring GetText() const;
    BOOL ShowWindow(int command);
    BOOL EnableWindow(BOOL enable);
    BOOL IsWindowEnabled() const;
    BOOL IsWindowVisible() const;
    void UpdateWindow();
    void Invalidate(BOOL erase = TRUE);
    HWND SetFocus();
    HWND GetParent() const;

    // Controls of this window by their numbers.
    HWND GetDlgItem(int id) const;
    void SetItemText(int id, const wchar_t* text);
    std::wstring GetItemText(int id) const;

    // Centres the window over `alternateOwner`, else over its owner or parent. When that
    // window is missing, hidden or minimized, centres it on the work area of the
    // monitor that holds the application's main window (its restored place when
    // minimized), or of its own monitor when there is no main window.
    void CenterWindow(HWND alternateOwner = nullptr);

protected:
    // The default processing of the message being handled right now.
    LRESULT Default();
    // Runs the message map for one message; false when nothing in the map binds it.
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Called once the window has received its last message; the object no longer
    // refers to a window then.
    virtual void PostNcDestroy();

    // Window procedure of the classes the framework registers itself: binds the
    // object passed as creation parameter at WM_NCCREATE.
    static LRESULT CALLBACK ClassWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // Starts or ends the routing of `hwnd`'s messages to this object.
    void BindHandle(HWND hwnd);
    void ReleaseHandle();

    struct CurrentMessage {
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
    };
    // Remembers the message being handled for Default() and restores the previous one
    // when nested handling returns.
    class MessageScope {
    public:
        MessageScope(CWnd& wnd, UINT message, WPARAM wParam, LPARAM lParam);
        ~MessageScope();

    private:
        CWnd& m_wnd;
        CurrentMessage m_saved;
    };

private:
    static LRESULT CALLBACK SubclassWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT Dispatch(CWnd& wnd, UINT message, WPARAM wParam, LPARAM lParam);

    CurrentMessage m_current;
    WNDPROC m_superProc = nullptr;  // the class's own procedure of a window taken over
};
