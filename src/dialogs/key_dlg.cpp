#include "dialogs/key_dlg.h"

#include <imm.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "state/job_state.h"
#include "os/platform_seams.h"
#include "dialogs/note_colours.h"
#include "framework/data_exchange.h"
#include "resources/resource_ids.h"
#include "os/code_page.h"
#include "os/user_choices.h"
#include "cipher/passphrase_rules.h"
#include "cipher/secure_clear.h"

namespace {

constexpr UINT kKeyCharacterLimit = 16;
constexpr UINT kPassphraseCharacterLimit = static_cast<UINT>(cipher::kMaxPassphraseCharacters);
constexpr size_t kMinimumKeyBytes = 4;
// KeyEntryArea: the typed key at offset 0, the confirmation at offset 1024, each in
// a slot of 1024 bytes that keeps a terminating zero.
constexpr size_t kKeySlotOffset = 0;
constexpr size_t kConfirmSlotOffset = 1024;
constexpr size_t kEntrySlotBytes = 1024;

constexpr COLORREF kNoteColour = RGB(0, 0, 192);
constexpr COLORREF kWarningNoteColour = RGB(204, 0, 0);

const wchar_t kEnterKeyText[] = L"暗号キーを入力してください。";
const wchar_t kKeyLengthText[] = L"暗号キーは４～１６文字入力してください。";
const wchar_t kEnterConfirmationText[] = L"確認用暗号キーを入力してください。";
const wchar_t kRetypeConfirmationText[] = L"確認用暗号キーをもう一度入力してください。";
const wchar_t kUnstorableCharacterText[] =
    L"暗号キーに使用できない文字が含まれています。\n半角英数字で入力してください。";
// The sealed format's rules, said where they differ from those of ".smk".
const wchar_t kPassphraseRulesNote[] = L"①８～６４文字を入力してください（全角も可）。";
const wchar_t kPassphraseTooShortText[] =
    L"新しい形式の暗号キーは８文字以上入力してください。\n長いほど推測されにくくなります。";
const wchar_t kPassphraseTooLongText[] =
    L"新しい形式の暗号キーは６４文字までです。\nそれより長い暗号キーは使用することが出来ません。";
const wchar_t kPassphraseUnusableText[] = L"暗号キーに使用できない文字が含まれています。\nもう一度入力してください。";

// Copies `narrow` into its slot of KeyEntryArea, cut so that the slot keeps its
// terminating zero.
const char* StoreInKeyEntryArea(size_t offset, const std::string& narrow)
{
    char* slot = reinterpret_cast<char*>(theJobState->KeyEntryArea + offset);
    std::memcpy(slot, narrow.data(), std::min(narrow.size(), kEntrySlotBytes - 1));
    return slot;
}

// The message for a passphrase that does not fit, or null when it fits.
const wchar_t* PassphraseRefusal(cipher::PassphraseVerdict verdict)
{
    switch (verdict) {
    case cipher::PassphraseVerdict::Fits:
        return nullptr;
    case cipher::PassphraseVerdict::TooShort:
        return kPassphraseTooShortText;
    case cipher::PassphraseVerdict::TooLong:
        return kPassphraseTooLongText;
    case cipher::PassphraseVerdict::HoldsNul:
    case cipher::PassphraseVerdict::NotText:
        break;
    }
    return kPassphraseUnusableText;
}

std::u16string_view AsUtf16(const std::wstring& text)
{
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

// Without an input method (".smk": the key is typed as half-width text), or with the
// window's own (a passphrase of any script).
void SetInputMethod(HWND edit, bool allowed)
{
    if (allowed) {
        ImmAssociateContextEx(edit, nullptr, IACE_DEFAULT);
    } else {
        ImmAssociateContext(edit, nullptr);
    }
}

}  // namespace

CKeyDlg::CKeyDlg(HWND parent) : CKeyDialogBase(IDD_ENCRYPT_KEY, parent) {}

void CKeyDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    dx->Control(IDC_KEY_CONFIRM_LABEL, m_confirmLabel);
    dx->Control(IDC_KEY_LABEL, m_keyLabel);
    dx->Control(IDC_KEY_CONFIRM_EDIT, m_confirmEdit);
    dx->Control(IDC_KEY_EDIT, m_keyEdit);
    dx->Control(IDC_GATHER_CHECK, m_gatherCheck);
    dx->Control(IDC_SEALED_CHECK, m_sealedCheck);
}

BOOL CKeyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ForgetKey();
    theJobState->GatherIntoOne = 'N';
    m_gatherCheck.SetCheck(BST_UNCHECKED);
    m_keyRulesNote = GetItemText(IDC_KEY_NOTE_1);
    m_sealedCheck.SetCheck(os::SealedFormatChosen() ? BST_CHECKED : BST_UNCHECKED);
    ApplyFormat();
    return TRUE;
}

bool CKeyDlg::SealedTicked() const
{
    return m_sealedCheck.GetCheck() == BST_CHECKED;
}

void CKeyDlg::ApplyFormat()
{
    const bool sealed = SealedTicked();
    const UINT limit = sealed ? kPassphraseCharacterLimit : kKeyCharacterLimit;
    m_keyEdit.SetLimitText(limit);
    m_confirmEdit.SetLimitText(limit);
    SetItemText(IDC_KEY_NOTE_1, sealed ? kPassphraseRulesNote : m_keyRulesNote.c_str());
    // A key edit that has the focus runs the guard of the mode it got the focus in; it
    // gets the guard of the new mode.
    const int focusedId = m_focusedEdit != nullptr ? GetDlgCtrlID(m_focusedEdit) : 0;
    if (focusedId != 0) ReleaseFocusedKeyEdit();
    // ".smk": the key edit's context is dropped for good, so that giving back the kept
    // context at focus loss leaves it without one; the confirmation edit is without
    // one only while it has the focus. Sealed: both have the window's own.
    SetInputMethod(m_keyEdit.m_hWnd, sealed);
    if (sealed) SetInputMethod(m_confirmEdit.m_hWnd, true);
    if (focusedId != 0) GuardFocusedKeyEdit(focusedId, sealed);
}

void CKeyDlg::OnOK()
{
    ClearKeyEntryArea();
    if (SealedTicked()) {
        AcceptPassphrase();
    } else {
        AcceptKey();
    }
}

void CKeyDlg::AcceptKey()
{
    std::wstring typedKey = m_keyEdit.GetText();
    std::string key;
    const cipher::WipeOnExit wipeTypedKey(typedKey);
    const cipher::WipeOnExit wipeKey(key);
    // A character the code page lacks would be stored as a stand-in ('?'), so two
    // different keys would open the same containers: such a key is refused.
    if (!os::ToAnsiExact(typedKey, key)) {
        ShowInputError(kUnstorableCharacterText);
        FocusAndSelectAll(m_keyEdit);
        return;
    }
    if (key.empty()) {
        ShowInputError(kEnterKeyText);
        m_keyEdit.SetFocus();
        return;
    }
    // The edit refuses a 17th typed character, but a text set from outside the
    // keyboard is not limited; a key the decryption dialog cannot take back in would
    // lock its containers for good, so it is refused here as well.
    if (key.size() < kMinimumKeyBytes || typedKey.size() > kKeyCharacterLimit) {
        ShowInputError(kKeyLengthText);
        FocusAndSelectAll(m_keyEdit);
        return;
    }
    StoreInKeyEntryArea(kKeySlotOffset, key);

    std::wstring typedConfirmation = m_confirmEdit.GetText();
    std::string confirmation;
    const cipher::WipeOnExit wipeTypedConfirmation(typedConfirmation);
    const cipher::WipeOnExit wipeConfirmation(confirmation);
    if (!os::ToAnsiExact(typedConfirmation, confirmation)) {
        ShowInputError(kUnstorableCharacterText);
        FocusAndSelectAll(m_confirmEdit);
        return;
    }
    if (confirmation.empty()) {
        ShowInputError(kEnterConfirmationText);
        FocusAndSelectAll(m_confirmEdit);
        return;
    }
    const char* storedConfirmation = StoreInKeyEntryArea(kConfirmSlotOffset, confirmation);

    if (key != confirmation || typedKey != typedConfirmation) {
        ShowInputError(kRetypeConfirmationText);
        FocusAndSelectAll(m_confirmEdit);
        return;
    }
    cipher::SecureClear(theJobState->Passphrase, sizeof theJobState->Passphrase);
    theJobState->SealedOutput = 'N';
    EndAccepted(os::FromAnsi(storedConfirmation));
}

void CKeyDlg::AcceptPassphrase()
{
    std::wstring typed = m_keyEdit.GetText();
    std::wstring typedConfirmation = m_confirmEdit.GetText();
    std::string utf8;
    const cipher::WipeOnExit wipeTyped(typed);
    const cipher::WipeOnExit wipeTypedConfirmation(typedConfirmation);
    const cipher::WipeOnExit wipeUtf8(utf8);
    if (typed.empty()) {
        ShowInputError(kEnterKeyText);
        m_keyEdit.SetFocus();
        return;
    }
    if (const wchar_t* refusal = PassphraseRefusal(cipher::CheckPassphrase(AsUtf16(typed)))) {
        ShowInputError(refusal);
        FocusAndSelectAll(m_keyEdit);
        return;
    }
    if (typedConfirmation.empty()) {
        ShowInputError(kEnterConfirmationText);
        FocusAndSelectAll(m_confirmEdit);
        return;
    }
    // The same characters, unit for unit: nothing is normalised, since the derivation
    // takes the bytes as typed.
    if (typed != typedConfirmation || !cipher::PassphraseBytes(AsUtf16(typed), utf8) ||
        utf8.size() >= sizeof theJobState->Passphrase) {
        ShowInputError(kRetypeConfirmationText);
        FocusAndSelectAll(m_confirmEdit);
        return;
    }
    cipher::SecureClear(theJobState->Passphrase, sizeof theJobState->Passphrase);
    std::memcpy(theJobState->Passphrase, utf8.data(), utf8.size());
    theJobState->SealedOutput = 'Y';
    EndAccepted(typed);
}

void CKeyDlg::EndAccepted(const std::wstring& key)
{
    theJobState->GatherIntoOne = m_gatherCheck.GetCheck() == BST_CHECKED ? 'Y' : 'N';
    m_key = key;
    // The caller has the key in m_key now; the typed texts need not stay in the
    // shared record for the rest of the run.
    ClearKeyEntryArea();
    // The format is offered again at the next run; a registry that refuses the write
    // only means the box opens as before.
    os::RememberSealedFormatChoice(SealedTicked());
    EndDialog(IDOK);
}

const MessageMap* CKeyDlg::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnMessage<&CKeyDlg::OnCtlColorStatic>(WM_CTLCOLORSTATIC),
        OnControl<&CKeyDlg::OnKeyEditSetFocus>(IDC_KEY_EDIT, EN_SETFOCUS),
        OnControl<&CKeyDlg::OnConfirmEditSetFocus>(IDC_KEY_CONFIRM_EDIT, EN_SETFOCUS),
        OnControl<&CKeyDlg::OnKeyEditKillFocus>(IDC_KEY_EDIT, EN_KILLFOCUS),
        OnControl<&CKeyDlg::OnKeyEditKillFocus>(IDC_KEY_CONFIRM_EDIT, EN_KILLFOCUS),
        OnControl<&CKeyDlg::OnGatherClicked>(IDC_GATHER_CHECK, BN_CLICKED),
        OnControl<&CKeyDlg::OnSealedClicked>(IDC_SEALED_CHECK, BN_CLICKED),
    };
    static const MessageMap map{CKeyDialogBase::GetMessageMap(), entries};
    return &map;
}

LRESULT CKeyDlg::OnCtlColorStatic(WPARAM wParam, LPARAM lParam)
{
    const LRESULT brush = Default();
    HDC dc = reinterpret_cast<HDC>(wParam);
    switch (GetDlgCtrlID(reinterpret_cast<HWND>(lParam))) {
    case IDC_KEY_NOTE_TITLE:
    case IDC_KEY_NOTE_1:
    case IDC_KEY_NOTE_2:
        dialogs::ColourNote(dc, kNoteColour);
        break;
    case IDC_KEY_NOTE_3:
        dialogs::ColourNote(dc, kWarningNoteColour);
        break;
    default:
        break;
    }
    return brush;
}

void CKeyDlg::OnKeyEditSetFocus()
{
    GuardFocusedKeyEdit(IDC_KEY_EDIT, SealedTicked());
}

void CKeyDlg::OnConfirmEditSetFocus()
{
    GuardFocusedKeyEdit(IDC_KEY_CONFIRM_EDIT, SealedTicked());
}

void CKeyDlg::OnKeyEditKillFocus()
{
    ReleaseFocusedKeyEdit();
}

void CKeyDlg::OnGatherClicked()
{
    theJobState->GatherIntoOne = m_gatherCheck.GetCheck() == BST_CHECKED ? 'Y' : 'N';
}

void CKeyDlg::OnSealedClicked()
{
    ApplyFormat();
}
