#include "dialogs/progress_dlg.h"

#include <cstdint>
#include <cwchar>

#include "dialogs/file_progress.h"
#include "framework/data_exchange.h"
#include "framework/module.h"
#include "resources/resource_ids.h"

namespace {

// What the Cancel button reads between a press and the job's question.
constexpr wchar_t kCancelPendingText[] = L"中止待ち";

// The percentage of `position` in lower..upper as the dialog shows it: truncated
// toward zero, and any value other than exactly 100 reduced to its remainder of 100
// (so stepping past the end starts over). Computed in 64 bits, which gives the
// same figures as 32-bit arithmetic wherever that does not overflow. An empty range
// has no fraction to show and reads 0.
int PercentOf(int position, int lower, int upper)
{
    const int64_t span = static_cast<int64_t>(upper) - lower;
    if (span == 0) return 0;
    int64_t percent = (static_cast<int64_t>(position) - lower) * 100 / span;
    if (percent != 100) percent %= 100;
    return static_cast<int>(percent);
}

}  // namespace

CProgressDlg::CProgressDlg(UINT captionId)
    : CDialog(IDD_PROGRESS), m_captionId(captionId != 0 ? captionId : IDS_PROGRESS_CAPTION)
{}

CProgressDlg::~CProgressDlg()
{
    if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CProgressDlg::OpenModeless(HWND parent)
{
    HWND owner = GetSafeOwner(parent);
    m_parentWnd = owner;
    if (owner != nullptr && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        m_ownerDisabled = TRUE;
    }
    if (!Create(IDD_PROGRESS, owner)) {
        RestoreOwner();
        return FALSE;
    }
    // While the dialog lives, a call of the run that may block for long runs off
    // this thread, which drains through the dialog meanwhile.
    m_drain.emplace([this] { DrainMessages(); });
    return TRUE;
}

void CProgressDlg::SetBounds(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    m_barState.lower = static_cast<WORD>(lower);
    m_barState.upper = static_cast<WORD>(upper);
    m_barState.position = WithinBar(m_barState.position);
    NoteBarChange();
}

void CProgressDlg::SetIncrement(int step)
{
    m_increment = step;
    m_barState.step = step;
    NoteBarChange();
}

// The move is made before the draining, so that a showing due in the draining paints
// the bar where it is now rather than one move behind.
int CProgressDlg::MoveTo(int position)
{
    const int previous = SetPosition(position);
    DrainMessages();
    return previous;
}

void CProgressDlg::PlaceAt(int position)
{
    SetPosition(position);
    DrainIfOverdue();
}

int CProgressDlg::SetPosition(int position)
{
    const int previous = m_barState.position;
    m_barState.position = WithinBar(position);
    NoteBarChange();
    RefreshPercent(position);
    return previous;
}

int CProgressDlg::Advance()
{
    const int previous = m_barState.position;
    m_barState.position = WithinBar(static_cast<int>(static_cast<int64_t>(previous) + m_increment));
    NoteBarChange();
    RefreshPercent(previous + m_increment);
    DrainMessages();
    return previous;
}

int CProgressDlg::WithinBar(int position) const
{
    if (position < m_barState.lower) position = m_barState.lower;
    if (position > m_barState.upper) position = m_barState.upper;
    return position;
}

void CProgressDlg::NoteBarChange()
{
    const bool changed = m_barState.lower != m_barShown.lower || m_barState.upper != m_barShown.upper ||
                         m_barState.step != m_barShown.step || m_barState.position != m_barShown.position;
    if (changed) m_pacer.NoteDeferredChange();
}

void CProgressDlg::ApplyBar()
{
    if (m_bar.m_hWnd == nullptr) return;
    if (m_barState.lower != m_barShown.lower || m_barState.upper != m_barShown.upper) {
        m_bar.SetRange(m_barState.lower, m_barState.upper);
    }
    if (m_barState.step != m_barShown.step) m_bar.SetStep(m_barState.step);
    if (m_barState.position != m_barShown.position) m_bar.SetPos(m_barState.position);
    m_barShown = m_barState;
}

void CProgressDlg::DrainMessages()
{
    m_pacer.ShowIfDue();
    if (m_drainGate.Due()) DrainQueue();
}

void CProgressDlg::DrainIfOverdue()
{
    m_pacer.ShowIfDue();
    if (m_drainGate.Overdue()) DrainQueue();
}

void CProgressDlg::DrainQueue()
{
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (m_hWnd != nullptr && IsDialogMessageW(m_hWnd, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void CProgressDlg::PaintNow()
{
    m_pacer.ShowNow();
}

void CProgressDlg::WithdrawCancel()
{
    m_cancelRequested = FALSE;
    if (!m_cancelShownPending) return;
    m_cancelShownPending = false;
    if (m_cancelButton.m_hWnd == nullptr) return;
    m_cancelButton.SetText(m_cancelText.c_str());
    m_cancelButton.EnableWindow(TRUE);
}

void CProgressDlg::ShowFile(const dialogs::ShownFile& file)
{
    const std::wstring counterText =
        L"[ " + std::to_wstring(file.counter) + L" / " + std::to_wstring(file.total) + L" ]";
    m_pathLine.SetText((L"パス：" + file.folder).c_str());
    m_fileLine.SetText((L"ファイル：" + file.name).c_str());
    m_sizeLine.SetText((L"サイズ：" + dialogs::GroupedSize(file.size)).c_str());
    m_counterLine.SetText(counterText.c_str());
    SetText((file.stage + (L" " + counterText)).c_str());
}

void CProgressDlg::ShowStage(const std::wstring& stage, const std::wstring& detail, const std::wstring& more)
{
    m_pathLine.SetText(stage.c_str());
    m_fileLine.SetText(detail.c_str());
    m_sizeLine.SetText(more.c_str());
    m_counterLine.SetText(L"");
}

void CProgressDlg::Reveal()
{
    if (!IsWindowVisible()) ShowWindow(SW_SHOW);
}

bool CProgressDlg::CancelRequested() const
{
    return m_cancelRequested != FALSE;
}

void CProgressDlg::EnableCancel(bool enable)
{
    m_cancelButton.EnableWindow(enable ? TRUE : FALSE);
}

void CProgressDlg::RefreshPercent(int position)
{
    wchar_t text[32] = {};
    std::swprintf(text, sizeof(text) / sizeof(text[0]), L"%d%c", PercentOf(position, m_lower, m_upper), L'%');
    // Rewriting an unchanged text would only make the static flicker. The control is
    // looked up once per opening: every lookup by number asks the window system.
    if (m_percentText == nullptr) m_percentText = GetDlgItem(IDC_PROGRESS_PERCENT);
    if (m_percentText == nullptr) return;
    wchar_t shown[32] = {};
    GetWindowTextW(m_percentText, shown, sizeof(shown) / sizeof(shown[0]));
    if (std::wcscmp(shown, text) != 0) SetWindowTextW(m_percentText, text);
}

void CProgressDlg::RestoreOwner()
{
    if (m_ownerDisabled && m_parentWnd != nullptr) ::EnableWindow(m_parentWnd, TRUE);
    m_ownerDisabled = FALSE;
}

BOOL CProgressDlg::DestroyWindow()
{
    // The owner is enabled before the dialog goes, so that the system hands the
    // activation back to it rather than to some other program.
    RestoreOwner();
    m_drain.reset();
    m_percentText = nullptr;
    return CDialog::DestroyWindow();
}

void CProgressDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    dx->Control(IDCANCEL, m_cancelButton);
    dx->Control(IDC_PROGRESS_LINE4, m_counterLine);
    dx->Control(IDC_PROGRESS_LINE3, m_sizeLine);
    dx->Control(IDC_PROGRESS_LINE2, m_fileLine);
    dx->Control(IDC_PROGRESS_LINE1, m_pathLine);
    dx->Control(IDC_PROGRESS_BAR, m_bar);
}

BOOL CProgressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_barState.lower = static_cast<WORD>(m_lower);
    m_barState.upper = static_cast<WORD>(m_upper);
    m_barState.step = m_increment;
    m_barState.position = WithinBar(m_barState.lower);
    m_bar.SetRange(m_barState.lower, m_barState.upper);
    m_bar.SetStep(m_barState.step);
    m_bar.SetPos(m_barState.position);
    m_barShown = m_barState;

    SetText(LoadResourceString(m_captionId).c_str());

    m_cancelRequested = FALSE;
    m_pathLine.SetText(L"");
    m_fileLine.SetText(L"");
    m_sizeLine.SetText(L"");
    m_counterLine.SetText(L"");
    m_cancelShownPending = false;
    m_percentText = GetDlgItem(IDC_PROGRESS_PERCENT);

    m_pacer.Hold({m_hWnd, m_pathLine.m_hWnd, m_fileLine.m_hWnd, m_sizeLine.m_hWnd, m_counterLine.m_hWnd, m_percentText},
                 {m_bar.m_hWnd});
    m_pacer.SetDeferredApply([this] { ApplyBar(); });
    return TRUE;
}

void CProgressDlg::OnOK() {}

void CProgressDlg::OnCancel()
{
    m_cancelRequested = TRUE;
    if (m_cancelShownPending || m_cancelButton.m_hWnd == nullptr || !m_cancelButton.IsWindowEnabled()) return;
    // The request is answered between files, which may be a while on a big file:
    // the button shows at once that it was heard.
    m_cancelShownPending = true;
    m_cancelText = m_cancelButton.GetText();
    m_cancelButton.EnableWindow(FALSE);
    m_cancelButton.SetText(kCancelPendingText);
}
