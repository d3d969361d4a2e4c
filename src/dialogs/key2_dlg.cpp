#include "dialogs/key2_dlg.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "cipher/secure_clear.h"
#include "state/job_state.h"
#include "os/code_page.h"
#include "os/platform_seams.h"
#include "framework/data_exchange.h"
#include "resources/resource_ids.h"

namespace {

constexpr UINT kKeyCharacterLimit = 16;
// KeyEntryArea: the typed key in its first 1024 bytes, which keep a terminating zero.
constexpr size_t kEntrySlotBytes = 1024;

const wchar_t kEnterKeyText[] = L"復号キーを入力してください。";

}  // namespace

CKey2Dlg::CKey2Dlg(HWND parent) : CKeyDialogBase(IDD_DECRYPT_KEY, parent) {}

void CKey2Dlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    dx->Control(IDC_KEY2_PROMPT, m_prompt);
    dx->Control(IDC_KEY2_EDIT, m_keyEdit);
    dx->Control(IDC_KEY2_SAME_KEY_CHECK, m_sameKeyCheck);
    dx->Control(IDC_KEY2_TARGET, m_targetLine);
}

BOOL CKey2Dlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ForgetKey();
    m_targetLine.SetText(m_targetText.c_str());
    m_keyEdit.SetLimitText(kKeyCharacterLimit);
    if (theJobState->ContainerCount == 1) {
        // One container: there is nothing to keep the key for.
        m_sameKeyCheck.SetCheck(BST_UNCHECKED);
        m_sameKeyCheck.EnableWindow(FALSE);
    } else {
        m_sameKeyCheck.SetCheck(theJobState->SameKeyForAll == 1 ? BST_CHECKED : BST_UNCHECKED);
    }
    return TRUE;
}

void CKey2Dlg::OnOK()
{
    ClearKeyEntryArea();
    std::wstring typedKey = m_keyEdit.GetText();
    const cipher::WipeOnExit wipeTypedKey(typedKey);
    std::string key = os::ToAnsi(typedKey);
    const cipher::WipeOnExit wipeKey(key);
    char* slot = reinterpret_cast<char*>(theJobState->KeyEntryArea);
    std::memcpy(slot, key.data(), std::min(key.size(), kEntrySlotBytes - 1));
    if (slot[0] == '\0') {
        ShowInputError(kEnterKeyText);
        FocusAndSelectAll(m_keyEdit);
        return;
    }
    std::wstring entered = os::FromAnsi(slot);
    const cipher::WipeOnExit wipeEntered(entered);
    m_key = entered;
    // A run with one container always stores 0: its box is disabled, and a check
    // mark put on it by a message (BM_CLICK reaches a disabled button) does not count.
    const bool kept = m_sameKeyCheck.IsWindowEnabled() && m_sameKeyCheck.GetCheck() == BST_CHECKED;
    theJobState->SameKeyForAll = kept ? 1 : 0;
    // The caller has the key in m_key; the typed text need not stay in the shared record.
    ClearKeyEntryArea();
    EndDialog(IDOK);
}

const MessageMap* CKey2Dlg::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnControl<&CKey2Dlg::OnKeyEditSetFocus>(IDC_KEY2_EDIT, EN_SETFOCUS),
        OnControl<&CKey2Dlg::OnKeyEditKillFocus>(IDC_KEY2_EDIT, EN_KILLFOCUS),
    };
    static const MessageMap map{CKeyDialogBase::GetMessageMap(), entries};
    return &map;
}

void CKey2Dlg::OnKeyEditSetFocus()
{
    GuardFocusedKeyEdit(IDC_KEY2_EDIT);
}

void CKey2Dlg::OnKeyEditKillFocus()
{
    ReleaseFocusedKeyEdit();
}
