#include "dialogs/key_dlg.h"

#include <imm.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "state/job_state.h"
#include "os/platform_seams.h"
#include "dialogs/note_colours.h"
#include "framework/data_exchange.h"
#include "resources/resource_ids.h"
#include "os/code_page.h"
#include "cipher/secure_clear.h"

namespace {

constexpr UINT kKeyCharacterLimit = 16;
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

// Copies `narrow` into its slot of KeyEntryArea, cut so that the slot keeps its
// terminating zero.
const char* StoreInKeyEntryArea(size_t offset, const std::string& narrow)
{
    char* slot = reinterpret_cast<char*>(theJobState->KeyEntryArea + offset);
    std::memcpy(slot, narrow.data(), std::min(narrow.size(), kEntrySlotBytes - 1));
    return slot;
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
}

BOOL CKeyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_keyEdit.SetLimitText(kKeyCharacterLimit);
    m_confirmEdit.SetLimitText(kKeyCharacterLimit);
    ForgetKey();
    theJobState->GatherIntoOne = 'N';
    m_gatherCheck.SetCheck(BST_UNCHECKED);
    // The key edit gets the focus first; its context is dropped for good, so that
    // giving back the kept context at focus loss leaves it without one.
    ImmAssociateContext(m_keyEdit.m_hWnd, nullptr);
    return TRUE;
}

void CKeyDlg::OnOK()
{
    ClearKeyEntryArea();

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
    theJobState->GatherIntoOne = m_gatherCheck.GetCheck() == BST_CHECKED ? 'Y' : 'N';
    m_key = os::FromAnsi(storedConfirmation);
    // The caller has the key in m_key now; the typed texts need not stay in the
    // shared record for the rest of the run.
    ClearKeyEntryArea();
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
    GuardFocusedKeyEdit(IDC_KEY_EDIT);
}

void CKeyDlg::OnConfirmEditSetFocus()
{
    GuardFocusedKeyEdit(IDC_KEY_CONFIRM_EDIT);
}

void CKeyDlg::OnKeyEditKillFocus()
{
    ReleaseFocusedKeyEdit();
}

void CKeyDlg::OnGatherClicked()
{
    theJobState->GatherIntoOne = m_gatherCheck.GetCheck() == BST_CHECKED ? 'Y' : 'N';
}
