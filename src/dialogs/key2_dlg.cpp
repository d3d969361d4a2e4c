#include "dialogs/key2_dlg.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "cipher/passphrase_rules.h"
#include "cipher/secure_clear.h"
#include "state/job_state.h"
#include "os/code_page.h"
#include "os/platform_seams.h"
#include "framework/data_exchange.h"
#include "resources/resource_ids.h"

namespace {

constexpr UINT kKeyCharacterLimit = 16;
// A passphrase's limit is 64 characters; a character outside the basic plane takes two
// places of the edit, so the edit leaves room for 64 of them and the rules tell the
// rest (CheckPassphrase).
constexpr UINT kPassphraseEditLimit = 2 * cipher::kMaxPassphraseCharacters;
// KeyEntryArea: the typed key in its first 1024 bytes, which keep a terminating zero.
constexpr size_t kEntrySlotBytes = 1024;

const wchar_t kEnterKeyText[] = L"復号キーを入力してください。";
const wchar_t kPassphraseTooShortText[] = L"この暗号ファイルの復号キーは８文字以上です。もう一度入力してください。";
const wchar_t kPassphraseTooLongText[] = L"この暗号ファイルの復号キーは６４文字以内です。もう一度入力してください。";
const wchar_t kPassphraseNotTextText[] = L"復号キーに使用できない文字が含まれています。";

// The message for a passphrase the rules refuse.
const wchar_t* RefusalText(cipher::PassphraseVerdict verdict)
{
    switch (verdict) {
    case cipher::PassphraseVerdict::TooShort:
        return kPassphraseTooShortText;
    case cipher::PassphraseVerdict::TooLong:
        return kPassphraseTooLongText;
    default:
        return kPassphraseNotTextText;
    }
}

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
    if (Sealed()) m_prompt.SetText(kSealedPrompt);
    m_keyEdit.SetLimitText(Sealed() ? kPassphraseEditLimit : kKeyCharacterLimit);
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
    const bool taken = Sealed() ? TakePassphrase() : TakeSmkKey();
    // The caller has the key in m_key; the typed text need not stay in the shared record.
    ClearKeyEntryArea();
    if (!taken) {
        FocusAndSelectAll(m_keyEdit);
        return;
    }
    // A run with one container always stores 0: its box is disabled, and a check
    // mark put on it by a message (BM_CLICK reaches a disabled button) does not count.
    const bool kept = m_sameKeyCheck.IsWindowEnabled() && m_sameKeyCheck.GetCheck() == BST_CHECKED;
    theJobState->SameKeyForAll = kept ? 1 : 0;
    EndDialog(IDOK);
}

bool CKey2Dlg::TakeSmkKey()
{
    std::wstring typedKey = m_keyEdit.GetText();
    const cipher::WipeOnExit wipeTypedKey(typedKey);
    std::string key = os::ToAnsi(typedKey);
    const cipher::WipeOnExit wipeKey(key);
    char* slot = reinterpret_cast<char*>(theJobState->KeyEntryArea);
    std::memcpy(slot, key.data(), std::min(key.size(), kEntrySlotBytes - 1));
    if (slot[0] == '\0') {
        ShowInputError(kEnterKeyText);
        return false;
    }
    std::wstring entered = os::FromAnsi(slot);
    const cipher::WipeOnExit wipeEntered(entered);
    m_key = entered;
    return true;
}

// The passphrase is taken as typed, never through a code page: its UTF-8 bytes are
// what the derivation takes.
bool CKey2Dlg::TakePassphrase()
{
    std::wstring typed = m_keyEdit.GetText();
    const cipher::WipeOnExit wipeTyped(typed);
    if (typed.empty()) {
        ShowInputError(kEnterKeyText);
        return false;
    }
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 text on Windows");
    const cipher::PassphraseVerdict verdict =
        cipher::CheckPassphrase(std::u16string_view(reinterpret_cast<const char16_t*>(typed.data()), typed.size()));
    if (verdict != cipher::PassphraseVerdict::Fits) {
        ShowInputError(RefusalText(verdict));
        return false;
    }
    m_key = typed;
    return true;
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
    // A passphrase may be typed in any script: its edit keeps the input method.
    GuardFocusedKeyEdit(IDC_KEY2_EDIT, Sealed());
}

void CKey2Dlg::OnKeyEditKillFocus()
{
    ReleaseFocusedKeyEdit();
}
