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

CDialog::CDialog(UINT templateId, HWND parent) : m_templateId(templateId), m_parentWnd(parent)
{
}

CDialog::~CDialog()
{
    // The control members of a derived class are gone already; the window's last
    // messages must not reach them.
    m_boundControls.clear();
    if (m_hWnd != nullptr) ::DestroyWindow(m_hWnd);
}

INT_PTR CDialog::DoModal()
{
    m_modal = true;
    const INT_PTR result = DialogBoxParamW(ResourceModule(), MAKEINTRESOURCEW(m_templateId),
                                           GetSafeOwner(m_parentWnd), &CDialog::DialogProc,
                                           reinterpret_cast<LPARAM>(this));
    m_modal = false;
    return result;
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
    ::EndDialog(m_hWnd, result);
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

void CDialog::DoDataExchange(CDataExchange*)
{
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The dialog manager calls the dialog procedure from its own default procedure,
    // so the plain window default is the answer a handler can build on (for example
    // the standard colours of WM_CTLCOLORSTATIC).
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

bool CDialog::PreTranslateMessage(MSG* msg)
{
    // Modal dialogs run their own loop; a modeless one needs its keyboard navigation
    // (Tab, Enter, Esc, mnemonics) from the loop that dispatches its messages.
    return !m_modal && m_hWnd != nullptr && IsDialogMessageW(m_hWnd, msg);
}

const MessageMap* CDialog::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnCommand<&CDialog::OnOkCommand>(IDOK),
        OnCommand<&CDialog::OnCancelCommand>(IDCANCEL),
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

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) reinterpret_cast<CDialog*>(lParam)->BindHandle(hwnd);
    auto* dialog = static_cast<CDialog*>(FromHandle(hwnd));
    if (dialog == nullptr) return FALSE;   // messages before WM_INITDIALOG (WM_SETFONT)

    LRESULT result = 0;
    bool handled = true;
    {
        MessageScope scope(*dialog, message, wParam, lParam);
        if (message == WM_INITDIALOG) {
            result = dialog->OnInitDialog();
        } else {
            handled = dialog->OnWndMsg(message, wParam, lParam, &result);
        }
    }
    if (message == WM_NCDESTROY) {
        dialog->ForgetControlWindows();
        dialog->ReleaseHandle();
        dialog->PostNcDestroy();
        return FALSE;
    }
    if (!handled) return FALSE;
    if (AnswersDirectly(message)) return static_cast<INT_PTR>(result);
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
    return TRUE;
}
