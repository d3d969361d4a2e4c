/*
 * Moves values between a dialog's controls and its members, in the direction fixed at
 * construction, looking controls up by number.
 */
#include "framework/data_exchange.h"

#include "framework/dialog.h"

CDataExchange::CDataExchange(CDialog& dialog, bool saveAndValidate)
    : m_dialog(dialog), m_saveAndValidate(saveAndValidate)
{}

void CDataExchange::Control(int id, CWnd& control)
{
    // Attaching again at each exchange follows the dialog's current window.
    control.Attach(m_dialog.GetDlgItem(id));
    // The dialog keeps each control once and detaches them all at WM_NCDESTROY.
    m_dialog.RememberBoundControl(control);
}

void CDataExchange::Text(int id, std::wstring& value)
{
    if (m_saveAndValidate) {
        value = m_dialog.GetItemText(id);
    } else {
        m_dialog.SetItemText(id, value.c_str());
    }
}

void CDataExchange::Check(int id, int& value)
{
    HWND button = m_dialog.GetDlgItem(id);
    if (m_saveAndValidate) {
        value = static_cast<int>(SendMessageW(button, BM_GETCHECK, 0, 0));
    } else {
        SendMessageW(button, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}
