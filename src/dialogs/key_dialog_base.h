// What the two key dialogs (encryption, template 130; decryption, template 131)
// share: the accepted key and its wipe, the shared record's scratch of typed keys
// and its clearing, the guard that a focused key edit runs (no input method, no
// pasting, no context menu), and the way an input error is shown and its edit
// focused again.
//
// Shared state written: JobState::KeyEntryArea (cleared on demand and at Cancel).
// Message boxes go through dialogs::ShowMessage with JobState::CaptionText.
#pragma once

#include <string>

#include "framework/controls.h"
#include "framework/dialog.h"

class CKeyDialogBase : public CDialog {
public:
    // Wipes m_key: the caller has taken its copy.
    ~CKeyDialogBase() override;

    // Clears the typed texts a failed OK may have left in the shared record, then
    // ends the dialog with IDCANCEL; m_key stays empty.
    void OnCancel() override;

    // The key edit that holds the focus (set when a key edit gains it).
    HWND m_focusedEdit = nullptr;
    // Empty while the dialog runs; the accepted key after IDOK.
    std::wstring m_key;

protected:
    CKeyDialogBase(UINT templateId, HWND parent);

    // For OnInitDialog: no key accepted yet, no key edit focused.
    void ForgetKey();
    // Wipes JobState::KeyEntryArea.
    static void ClearKeyEntryArea();
    // Shows one input error (warning icon, OK button, caption CaptionText).
    void ShowInputError(const wchar_t* text);
    // Puts the focus on `edit` with all its text selected and the caret in view.
    static void FocusAndSelectAll(CEdit& edit);
    // Focus gained by the key edit `id`: it runs the key-edit guard from now on (with
    // its input method left on when `keepInputMethod`, see key_edit_proc.h).
    void GuardFocusedKeyEdit(int id, bool keepInputMethod = false);
    // Focus lost by the focused key edit: its own procedure and input context are
    // back. The edit losing the focus is told before the one gaining it, so the
    // guard's slots still hold what was taken off this edit.
    void ReleaseFocusedKeyEdit();
};
