// The encryption-key dialog (template 130): the key typed twice, the choice of
// gathering every plain input into one container, and the choice of the sealed format
// (".smkx"). Only typing fills the two key edits: no pasting, no context menu.
//
// Unticked (".smk"): no input method, at most 16 characters; OK accepts a key of at
// least 4 bytes of ANSI-code-page text whose confirmation matches byte for byte.
// Ticked (".smkx"): the input method is allowed, at most 64 characters; OK accepts a
// passphrase that cipher::CheckPassphrase lets through (8 to 64 characters of any
// script) and whose confirmation is the same text.
// The box opens as the user last left it at an OK (os/user_choices.h), off at first.
//
// Shared state written: JobState::KeyEntryArea (scratch of the typed texts, cleared
// at every OK and again when the dialog ends), JobState::GatherIntoOne ('Y' or 'N'),
// JobState::SealedOutput ('Y' or 'N') and JobState::Passphrase (the passphrase's UTF-8
// bytes after a ticked OK, else wiped). Message boxes go through dialogs::ShowMessage
// with JobState::CaptionText.
#pragma once

#include "dialogs/key_dialog_base.h"
#include <string>

#include "framework/controls.h"

class CKeyDlg : public CKeyDialogBase {
public:
    // Owner: the application's main window, unless `parent` names another.
    explicit CKeyDlg(HWND parent = nullptr);

    void DoDataExchange(CDataExchange* dx) override;
    // Empties m_key, sets GatherIntoOne to 'N' with the box unchecked, ticks the
    // format box as remembered, and sets the edits up for that format: 16 characters
    // without input method on the key edit, or 64 with it.
    BOOL OnInitDialog() override;
    // Checks the two texts by the ticked format's rules; on success sets m_key,
    // GatherIntoOne, SealedOutput (and Passphrase), remembers the format box and ends
    // the dialog with IDOK; otherwise shows the matching message and stays open.
    // m_key (from CKeyDialogBase) holds 4 to 16 characters, or a passphrase of 8 to 64,
    // after IDOK.
    void OnOK() override;
    const MessageMap* GetMessageMap() const override;

    CWnd m_confirmLabel;    // 1004
    CWnd m_keyLabel;        // 1003
    CEdit m_confirmEdit;    // 1001
    CEdit m_keyEdit;        // 1000
    CButton m_gatherCheck;  // 1031
    CButton m_sealedCheck;  // 1032

private:
    bool SealedTicked() const;
    // Sets the edits and the first note up for the format the box shows.
    void ApplyFormat();
    // The OK of each format; both end the dialog only when the texts fit.
    void AcceptKey();
    void AcceptPassphrase();
    // Sets m_key and the shared choices, remembers the format box, ends with IDOK.
    void EndAccepted(const std::wstring& key);
    void OnSealedClicked();

    LRESULT OnCtlColorStatic(WPARAM wParam, LPARAM lParam);
    void OnKeyEditSetFocus();
    void OnConfirmEditSetFocus();
    void OnKeyEditKillFocus();
    void OnGatherClicked();

    std::wstring m_keyRulesNote;  // the first note as the template has it (".smk")
};
