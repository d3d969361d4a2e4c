/*
 * Joins the entries of the job state's result log into one zero-terminated text and shows it in
 * the dialog's text control when the dialog opens. The joined text lives in m_textBuffer from
 * OnInitDialog until the WM_DESTROY handler, reached through the message map, releases it.
 */
#include "dialogs/result_dlg.h"

#include <cwchar>
#include <new>

#include "state/job_state.h"
#include "framework/data_exchange.h"
#include "framework/string_array.h"
#include "resources/resource_ids.h"

std::unique_ptr<wchar_t[]> JoinLogEntries(const CStringArray& log)
{
    // The characters are counted first, so that a single allocation holds every entry.
    size_t total = 0;
    for (int index = 0; index < log.Count(); ++index) total += log.At(index).size();

    // The trailing () zeroes every slot, so the extra one ends the text: entries of 5 and 7
    // characters give 13 slots, the last one zero.
    std::unique_ptr<wchar_t[]> joined(new (std::nothrow) wchar_t[total + 1]());
    if (joined == nullptr) return nullptr;
    wchar_t* end = joined.get();
    for (int index = 0; index < log.Count(); ++index) {
        const std::wstring& entry = log.At(index);
        std::wmemcpy(end, entry.data(), entry.size());
        end += entry.size();
    }
    return joined;
}

CResultDlg::CResultDlg(HWND parent) : CDialog(IDD_RESULT, parent) {}

void CResultDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    dx->Control(IDC_RESULT_TEXT, m_text);
}

BOOL CResultDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without the memory for the joined text the box stays empty; the dialog still
    // lets the user end the run.
    if (theJobState != nullptr && theJobState->ResultLog != nullptr) {
        m_textBuffer = JoinLogEntries(*theJobState->ResultLog);
    }
    // With no log or no memory, an empty text is shown.
    m_text.SetText(m_textBuffer != nullptr ? m_textBuffer.get() : L"");
    return TRUE;
}

const MessageMap* CResultDlg::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnMessage<&CResultDlg::OnDestroy>(WM_DESTROY),
    };
    // Chained to CDialog's map, so messages not listed here still reach the base handlers.
    static const MessageMap map{CDialog::GetMessageMap(), entries};
    return &map;
}

LRESULT CResultDlg::OnDestroy(WPARAM, LPARAM)
{
    m_textBuffer.reset();
    return 0;
}
