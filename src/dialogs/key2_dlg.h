// The decryption-key dialog (template 131): the key of one container, typed into an
// edit of at most 16 characters that takes no input method, no pasting and no
// context menu, and the choice of using that key for every container of the run.
// The container's path stands on the top line, shortened in its middle when long.
//
// Every copy of the key it makes is wiped: the typed texts when OK is handled, m_key
// when the dialog object goes.
//
// Shared state: JobState::KeyEntryArea (scratch of the typed key, cleared at every
// OK and again when the dialog ends), JobState::SameKeyForAll (read when the
// dialog opens, written at OK) and JobState::ContainerCount (one container: the
// same-key box is disabled). Message boxes go through dialogs::ShowMessage with
// JobState::CaptionText.
#pragma once

#include <string>

#include "dialogs/key_dialog_base.h"
#include "framework/controls.h"

class CKey2Dlg : public CKeyDialogBase {
public:
    // Owner: the application's main window, unless `parent` names another.
    explicit CKey2Dlg(HWND parent = nullptr);

    void DoDataExchange(CDataExchange* dx) override;
    // Empties m_key, shows m_targetText on the top line, limits the edit to 16
    // characters and sets the same-key box: disabled and unchecked for a run with
    // one container, else checked as SameKeyForAll says.
    BOOL OnInitDialog() override;
    // An empty key: the message "復号キーを入力してください。", the edit focused with its
    // text selected, the dialog stays open. Otherwise sets m_key and SameKeyForAll
    // and ends the dialog with IDOK; m_key then holds 1 to 16 characters.
    void OnOK() override;
    const MessageMap* GetMessageMap() const override;

    CWnd m_prompt;           // 1005
    CEdit m_keyEdit;         // 1006
    CButton m_sameKeyCheck;  // 1027
    CWnd m_targetLine;       // 1028

    // Set by the caller before each showing: the container's full path.
    std::wstring m_targetText;

private:
    void OnKeyEditSetFocus();
    void OnKeyEditKillFocus();
};
