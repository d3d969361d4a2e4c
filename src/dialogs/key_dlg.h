// The encryption-key dialog (template 130): the key typed twice, and the choice of
// gathering every plain input into one container. Only typing fills the two key
// edits: no input method, no pasting, no context menu, at most 16 characters. OK
// accepts a key of at least 4 bytes of ANSI-code-page text whose confirmation
// matches byte for byte.
//
// Shared state written: JobState::KeyEntryArea (scratch of the typed texts, cleared
// at every OK and again when the dialog ends) and JobState::GatherIntoOne ('Y' or
// 'N'). Message boxes go through dialogs::ShowMessage with JobState::CaptionText.
#pragma once

#include "dialogs/key_dialog_base.h"
#include "framework/controls.h"

class CKeyDlg : public CKeyDialogBase {
public:
    // Owner: the application's main window, unless `parent` names another.
    explicit CKeyDlg(HWND parent = nullptr);

    void DoDataExchange(CDataExchange* dx) override;
    // Limits both edits to 16 characters, empties m_key, sets GatherIntoOne to 'N'
    // with the box unchecked and takes the input method off the key edit.
    BOOL OnInitDialog() override;
    // Checks the two texts; on success sets m_key and GatherIntoOne and ends the
    // dialog with IDOK; otherwise shows the matching message and stays open.
    // m_key (from CKeyDialogBase) holds 4 to 16 characters after IDOK.
    void OnOK() override;
    const MessageMap* GetMessageMap() const override;

    CWnd m_confirmLabel;    // 1004
    CWnd m_keyLabel;        // 1003
    CEdit m_confirmEdit;    // 1001
    CEdit m_keyEdit;        // 1000
    CButton m_gatherCheck;  // 1031

private:
    LRESULT OnCtlColorStatic(WPARAM wParam, LPARAM lParam);
    void OnKeyEditSetFocus();
    void OnConfirmEditSetFocus();
    void OnKeyEditKillFocus();
    void OnGatherClicked();
};
