// The decryption-key dialog (template 131): the key of one container and the choice
// of using that key for every container of the run. The container's path stands on
// the top line, shortened in its middle when long. The edit takes no pasting and no
// context menu; for a ".smk" container it takes at most 16 characters and no input
// method, for a sealed container (".smkx") a passphrase of 8 to 64 characters of any
// script, typed with the input method if need be (cipher/passphrase_rules.h).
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

#include "cipher/container_format.h"
#include "dialogs/key_dialog_base.h"
#include "framework/controls.h"

class CKey2Dlg : public CKeyDialogBase {
public:
    // Owner: the application's main window, unless `parent` names another.
    explicit CKey2Dlg(HWND parent = nullptr);

    // The prompt over the edit for a sealed container.
    static constexpr wchar_t kSealedPrompt[] = L"復号キー（８～６４文字）を入力してください。";

    void DoDataExchange(CDataExchange* dx) override;
    // Empties m_key, shows m_targetText on the top line, limits the edit (".smk": 16
    // characters; sealed: room for 64 characters of any script, and kSealedPrompt
    // over it) and sets the same-key box: disabled and unchecked for a run with one
    // container, else checked as SameKeyForAll says.
    BOOL OnInitDialog() override;
    // An empty key: the message "復号キーを入力してください。", the edit focused with its
    // text selected, the dialog stays open; so, for a sealed container, does a
    // passphrase that cipher::CheckPassphrase refuses, with the message that says why.
    // Otherwise sets m_key and SameKeyForAll and ends the dialog with IDOK; m_key then
    // holds 1 to 16 characters (".smk") or a passphrase that fits (sealed).
    void OnOK() override;
    const MessageMap* GetMessageMap() const override;

    CWnd m_prompt;           // 1005
    CEdit m_keyEdit;         // 1006
    CButton m_sameKeyCheck;  // 1027
    CWnd m_targetLine;       // 1028

    // Set by the caller before each showing: the container's full path, and the
    // format its first bytes say it is of.
    std::wstring m_targetText;
    cipher::ContainerFormat m_format = cipher::ContainerFormat::Smk;

private:
    bool Sealed() const { return m_format == cipher::ContainerFormat::Sealed; }
    // OnOK for each format: true with m_key set, false when a message was shown.
    bool TakeSmkKey();
    bool TakePassphrase();
    void OnKeyEditSetFocus();
    void OnKeyEditKillFocus();
};
