/*
 * Creates the busy dialog from IDD_SEARCH and binds its animation and status controls in
 * DoDataExchange. OnInitDialog then starts the clip, sets the status text and centres the window.
 */
#include "dialogs/search_dlg.h"

#include "framework/data_exchange.h"
#include "resources/resource_ids.h"

namespace {
constexpr UINT kLastFrame = 0xFFFF;
constexpr int kRepeatEndlessly = -1;
}  // namespace

CSearchDlg::CSearchDlg(HWND parent) : CDialog(IDD_SEARCH, parent) {}

void CSearchDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    dx->Control(IDC_SEARCH_ANIMATION, m_animation);
    dx->Control(IDC_SEARCH_STATUS, m_status);
}

BOOL CSearchDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_animation.Open(IDR_BUSY_ANIMATION);
    // Plays from the first frame through the clip's end, repeating until the dialog closes.
    m_animation.Play(0, kLastFrame, kRepeatEndlessly);
    m_status.SetText(L"検索中...");
    CenterWindow();
    return TRUE;
}
