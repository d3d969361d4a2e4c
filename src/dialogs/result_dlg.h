// The result dialog: shows every line of ResultLog in one read-only text box (control
// 1007) at the end of a run.
#pragma once

#include <memory>

#include "framework/controls.h"
#include "framework/dialog.h"

class CStringArray;

// All entries of `log`, in order, one directly behind the other (each entry carries
// its own line break), zero-terminated. Null when the memory cannot be had.
std::unique_ptr<wchar_t[]> JoinLogEntries(const CStringArray& log);

class CResultDlg : public CDialog {
public:
    explicit CResultDlg(HWND parent = nullptr);

    void DoDataExchange(CDataExchange* dx) override;
    // Joins ResultLog into m_textBuffer and shows it; the focus goes to OK.
    BOOL OnInitDialog() override;
    const MessageMap* GetMessageMap() const override;

    // The joined log while the dialog is open; released when it ends (OK, Esc or the
    // close box).
    std::unique_ptr<wchar_t[]> m_textBuffer;
    CEdit m_text;

private:
    LRESULT OnDestroy(WPARAM wParam, LPARAM lParam);
};
