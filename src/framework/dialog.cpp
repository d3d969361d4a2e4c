#include "framework/dialog.h"

#include <algorithm>

#include "framework/data_exchange.h"
#include "framework/module.h"

namespace {

// Messages whose answer a dialog procedure returns itself instead of through
// DWLP_MSGRESULT.
bool AnswersDirectly(UINT message)
{
    return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_COMPAREITEM ||
           message == WM_VKEYTOITEM || message == WM_CHARTOITEM || message == WM_QUERYDRAGICON ||
           message == WM_INITDIALOG;
}

}  // namespace

CDialog::CDialog(UINT templateId, HWND parent) : m_templateId(templateId), m_parentWnd(parent) {}

CDialog::~CDialog()
{
    // The control members of a derived class are gone already; the window's last
    // messages must not reach them.
    m_boundControls.clear();
    if (m_hWnd != nullptr) ::DestroyWindow(m_hWnd);
}

// The system's own modal dialog boxes enable their owner when they end, even an
// owner that was disabled before they opened; this loop leaves such an owner alone.
INT_PTR CDialog::DoModal()
{
    HWND owner = GetSafeOwner(m_parentWnd);
    const bool ownerDisabledHere = owner != nullptr && ::IsWindowEnabled(owner);
    if (ownerDisabledHere) ::EnableWindow(owner, FALSE);

    m_modal = true;
    m_endRequested = false;
    m_result = -1;
    HWND hwnd = CreateDialogParamW(ResourceModule(), MAKEINTRESOURCEW(m_templateId), owner, &CDialog::DialogProc,
                                   reinterpret_cast<LPARAM>(this));
    if (hwnd != nullptr && !m_endRequested) {
        ::ShowWindow(hwnd, SW_SHOWNORMAL);
        RunModalLoop();
    }

    // The owner takes the activation back before the dialog disappears.
    if (ownerDisabledHere) ::EnableWindow(owner, TRUE);
    if (m_hWnd != nullptr) {
        SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        ::DestroyWindow(m_hWnd);
    }
    m_modal = false;
    return hwnd != nullptr ? m_result : -1;
}

void CDialog::RunModalLoop()
{
    MSG msg{};
    while (!m_endRequested && m_hWnd != nullptr) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1) break;
        if (got == 0) {
            // The loop that runs the application must still see the end request.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (IsDialogMessageW(m_hWnd, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

BOOL CDialog::Create(UINT templateId, HWND parent)
{
    m_templateId = templateId;
    m_modal = false;
    m_parentWnd = GetSafeOwner(parent != nullptr ? parent : m_parentWnd);
    return CreateDialogParamW(ResourceModule(), MAKEINTRESOURCEW(templateId), m_parentWnd, &CDialog::DialogProc,
                              reinterpret_cast<LPARAM>(this)) != nullptr;
}

void CDialog::EndDialog(int result)
{
    if (m_modal) {
        m_result = result;
        m_endRequested = true;
        PostMessageW(m_hWnd, WM_NULL, 0, 0);  // wakes the modal loop
    } else {
        ::ShowWindow(m_hWnd, SW_HIDE);
    }
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange(*this, saveAndValidate != FALSE);
    DoDataExchange(&exchange);
    return TRUE;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The dialog manager calls the dialog procedure from its own default procedure,
    // so the plain window default is the answer a handler can build on (for example
    // the standard colours of WM_CTLCOLORSTATIC).
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

bool CDialog::PreTranslateMessage(MSG* msg)
{
    // A modal dialog's own loop does this; a modeless one needs its keyboard
    // navigation (Tab, Enter, Esc, mnemonics) from the loop that dispatches its
    // messages.
    return !m_modal && m_hWnd != nullptr && IsDialogMessageW(m_hWnd, msg);
}

const MessageMap* CDialog::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnCommand<&CDialog::OnOkCommand>(IDOK),
        OnCommand<&CDialog::OnCancelCommand>(IDCANCEL),
        OnMessage<&CDialog::OnDpiChanged>(WM_DPICHANGED),
    };
    static const MessageMap map{CWnd::GetMessageMap(), entries};
    return &map;
}

void CDialog::RememberBoundControl(CWnd& control)
{
    if (std::find(m_boundControls.begin(), m_boundControls.end(), &control) == m_boundControls.end()) {
        m_boundControls.push_back(&control);
    }
}

void CDialog::ForgetControlWindows()
{
    for (CWnd* control : m_boundControls) control->Detach();
}

void CDialog::OnOkCommand()
{
    OnOK();
}

void CDialog::OnCancelCommand()
{
    OnCancel();
}

LRESULT CDialog::OnDpiChanged(WPARAM wParam, LPARAM lParam)
{
    const UINT newDpi = HIWORD(wParam);
    const auto* suggested = reinterpret_cast<const RECT*>(lParam);
    if (suggested == nullptr || newDpi == 0) return 0;
    RelayoutForDpi(m_hWnd, m_dpi, newDpi, *suggested, m_scaledFonts);
    m_dpi = newDpi;
    return 0;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) reinterpret_cast<CDialog*>(lParam)->BindHandle(hwnd);
    auto* dialog = static_cast<CDialog*>(FromHandle(hwnd));
    if (dialog == nullptr) return FALSE;  // messages before WM_INITDIALOG (WM_SETFONT)

    LRESULT result = 0;
    bool handled = true;
    {
        MessageScope scope(*dialog, message, wParam, lParam);
        if (message == WM_INITDIALOG) {
            // Every dialog opens where a person looks: over a visible owner, or in the
            // middle of the screen when the owner is the minimized main window. The
            // dialog's own initialisation may still move it.
            dialog->CenterWindow();
            dialog->m_dpi = WindowDpi(hwnd);
            TakeOverDialogScaling(hwnd);
            result = dialog->OnInitDialog();
        } else {
            handled = dialog->OnWndMsg(message, wParam, lParam, &result);
        }
    }
    if (message == WM_NCDESTROY) {
        dialog->ForgetControlWindows();
        dialog->m_scaledFonts.Release();  // the controls that used them are gone
        dialog->ReleaseHandle();
        dialog->PostNcDestroy();
        return FALSE;
    }
    if (!handled) return FALSE;
    if (AnswersDirectly(message)) return static_cast<INT_PTR>(result);
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
    return TRUE;
}
