// CDialog: a dialog built from a numbered template of the program's resources, shown
// modally (DoModal) or modeless (Create). Messages reach the message map of the
// derived class; OK and Cancel reach the virtual OnOK and OnCancel; DoDataExchange
// binds the control members by number when the dialog opens. Every dialog opens
// centred (CWnd::CenterWindow): over a visible owner, else on the work area of the
// monitor that holds the main window, never hugging a minimized owner. Moved to a
// monitor of another scale, a dialog lays itself out again (WM_DPICHANGED).
#pragma once

#include <windows.h>

#include <vector>

#include "framework/dpi_layout.h"
#include "framework/wnd.h"

class CDataExchange;

class CDialog : public CWnd {
public:
    // `parent`: the owner asked for; null lets the framework choose the application's
    // main window.
    explicit CDialog(UINT templateId = 0, HWND parent = nullptr);
    ~CDialog() override;

    // Runs the dialog modally: disables its owner if it is enabled, runs a message
    // loop until EndDialog, and enables the owner again only if it disabled it (an
    // owner disabled beforehand, such as the main window behind the progress
    // dialog, stays disabled). Returns the value passed to EndDialog, or -1 when the
    // dialog could not be created.
    virtual INT_PTR DoModal();

    // Creates the dialog modeless from template `templateId`, owned by `parent` (or by
    // the constructor's parent, or the application's main window). It shows itself
    // only when its template has the visible style. Returns FALSE when no window was
    // created.
    virtual BOOL Create(UINT templateId, HWND parent = nullptr);

    // Ends a modal dialog with `result` once the current message is handled; hides a
    // modeless one.
    void EndDialog(int result);

    // Runs DoDataExchange: TRUE reads the controls into the members, FALSE writes the
    // members into the controls.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // The base implementation binds the controls (UpdateData(FALSE)) and returns TRUE,
    // so the system puts the focus on the first control that takes it.
    virtual BOOL OnInitDialog();
    // OK (button 1 or Enter): reads the controls and ends the dialog with IDOK.
    virtual void OnOK();
    // Cancel (button 2, Esc or the close box): ends the dialog with IDCANCEL.
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* dx);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool PreTranslateMessage(MSG* msg) override;
    const MessageMap* GetMessageMap() const override;

    // The template number, and the owner window: the one asked for at construction,
    // and after Create the one the window was created with.
    UINT m_templateId;
    HWND m_parentWnd;

private:
    friend class CDataExchange;
    void RememberBoundControl(CWnd& control);
    void ForgetControlWindows();
    void OnOkCommand();
    void OnCancelCommand();
    // WM_DPICHANGED: the dialog laid out again for the new scale (framework/dpi_layout.h).
    LRESULT OnDpiChanged(WPARAM wParam, LPARAM lParam);
    void RunModalLoop();
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    std::vector<CWnd*> m_boundControls;
    bool m_modal = false;
    bool m_endRequested = false;
    INT_PTR m_result = -1;
    UINT m_dpi = 0;  // the scale the dialog is laid out for
    ScaledFonts m_scaledFonts;
};
