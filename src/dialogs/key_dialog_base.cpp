/*
 * Keeps the key dialogs' shared key handling: m_key is wiped at destruction and reset by
 * ForgetKey, the shared KeyEntryArea is wiped on demand and at Cancel, and a focused key edit is
 * handed to the guard and back.
 */
#include "dialogs/key_dialog_base.h"

#include "cipher/secure_clear.h"
#include "dialogs/key_edit_proc.h"
#include "dialogs/message_box.h"
#include "state/job_state.h"

CKeyDialogBase::CKeyDialogBase(UINT templateId, HWND parent) : CDialog(templateId, parent) {}

CKeyDialogBase::~CKeyDialogBase()
{
    cipher::WipeText(m_key);
}

void CKeyDialogBase::OnCancel()
{
    // Wiped before closing, so typed text that a refused OK stored in the shared record does not
    // stay there.
    ClearKeyEntryArea();
    CDialog::OnCancel();
}

void CKeyDialogBase::ForgetKey()
{
    cipher::WipeText(m_key);
    m_key.clear();
    m_focusedEdit = nullptr;
}

void CKeyDialogBase::ClearKeyEntryArea()
{
    cipher::SecureClear(theJobState->KeyEntryArea, sizeof theJobState->KeyEntryArea);
}

void CKeyDialogBase::ShowInputError(const wchar_t* text)
{
    dialogs::ShowMessage(m_hWnd, text, theJobState->CaptionText, MB_OK | MB_ICONWARNING);
}

void CKeyDialogBase::FocusAndSelectAll(CEdit& edit)
{
    edit.SetFocus();
    edit.SetSel(0, -1);
    edit.ScrollCaret();
}

void CKeyDialogBase::GuardFocusedKeyEdit(int id, bool keepInputMethod)
{
    m_focusedEdit = GetDlgItem(id);
    // The kept handle is what ReleaseFocusedKeyEdit gives back, so the release reaches the edit
    // that was guarded.
    dialogs::TakeOverKeyEdit(m_focusedEdit, keepInputMethod);
}

void CKeyDialogBase::ReleaseFocusedKeyEdit()
{
    dialogs::ReleaseKeyEdit(m_focusedEdit);
    m_focusedEdit = nullptr;
}
