// The encryption-key dialog, shown modally and worked from inside its own message
// loop: the rules of OK with their messages, focus and selection; the gather choice;
// the bans that leave typing as the only way into the key edits (no pasting, no
// context menu, no input method, at most 16 characters); and the sealed format's box:
// its passphrase rules, its input method and 64 characters, and the choice remembered
// in the registry.
#include <windows.h>
#include <imm.h>

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "state/job_state.h"
#include "dialogs/key_dlg.h"
#include "dialogs/note_colours.h"
#include "platform_seams_fixture.h"
#include "resources/resource_ids.h"
#include "ui_test_helpers.h"

namespace {

const wchar_t kEnterKeyText[] = L"暗号キーを入力してください。";
const wchar_t kKeyLengthText[] = L"暗号キーは４～１６文字入力してください。";
const wchar_t kEnterConfirmationText[] = L"確認用暗号キーを入力してください。";
const wchar_t kRetypeConfirmationText[] = L"確認用暗号キーをもう一度入力してください。";
const wchar_t kUnstorableCharacterText[] =
    L"暗号キーに使用できない文字が含まれています。\n半角英数字で入力してください。";
const wchar_t kPassphraseRulesNote[] = L"①８～６４文字を入力してください（全角も可）。";
const wchar_t kKeyRulesNote[] = L"①４～１６文字の半角英数字を入力してください。";
const wchar_t kPassphraseTooShortText[] =
    L"新しい形式の暗号キーは８文字以上入力してください。\n長いほど推測されにくくなります。";
const wchar_t kPassphraseTooLongText[] =
    L"新しい形式の暗号キーは６４文字までです。\nそれより長い暗号キーは使用することが出来ません。";
const wchar_t kPassphraseUnusableText[] = L"暗号キーに使用できない文字が含まれています。\nもう一度入力してください。";

constexpr wchar_t kChoicesKey[] = L"Software\\Vornakel";
constexpr wchar_t kSealedFormatValue[] = L"SealedFormat";

// The sealed-format choice as the registry holds it for this user, if any.
std::optional<DWORD> RememberedSealedChoice()
{
    DWORD value = 0;
    DWORD bytes = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, kChoicesKey, kSealedFormatValue, RRF_RT_REG_DWORD, nullptr, &value, &bytes) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

void ForgetSealedChoice()
{
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kChoicesKey, kSealedFormatValue);
}

class KeyDialogTest : public PlatformSeamsTest {
protected:
    void SetUp() override
    {
        PlatformSeamsTest::SetUp();
        // Every test starts as a user who never ticked the sealed format.
        ForgetSealedChoice();
        ASSERT_TRUE(state::AllocateJobState());
        wcscpy_s(theJobState->CaptionText, L"Vornakel");
    }
    void TearDown() override
    {
        ForgetSealedChoice();
        PlatformSeamsTest::TearDown();
    }

    // Shows `dialog` modally and runs `act` inside its loop; `act` must end it.
    static INT_PTR Show(CKeyDlg& dialog, const std::function<void(HWND)>& act)
    {
        bool acted = false;
        const INT_PTR result = RunModal([&] { return dialog.DoModal(); }, act, &acted);
        EXPECT_TRUE(acted);
        return result;
    }
};

void Fill(HWND dialog, const wchar_t* key, const wchar_t* confirmation)
{
    SetDlgItemTextW(dialog, IDC_KEY_EDIT, key);
    SetDlgItemTextW(dialog, IDC_KEY_CONFIRM_EDIT, confirmation);
}

void Click(HWND dialog, int id)
{
    SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

std::wstring Text(HWND dialog, int id)
{
    wchar_t text[256] = {};
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

struct Selection {
    DWORD start;
    DWORD end;
    bool operator==(const Selection&) const = default;
};

Selection SelectionOf(HWND edit)
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

std::string AreaSlot(size_t offset)
{
    return reinterpret_cast<const char*>(theJobState->KeyEntryArea + offset);
}

bool AreaIsClear()
{
    for (BYTE byte : theJobState->KeyEntryArea) {
        if (byte != 0) return false;
    }
    return true;
}

void Type(HWND edit, const std::wstring& characters)
{
    for (wchar_t c : characters) SendMessageW(edit, WM_CHAR, c, 1);
}

// Sends the key-down of `key` to `edit` with Shift held in the thread's key state.
void PressWithShift(HWND edit, BYTE key)
{
    BYTE state[256] = {};
    GetKeyboardState(state);
    const BYTE shift = state[VK_SHIFT];
    state[VK_SHIFT] = 0x80;
    SetKeyboardState(state);
    SendMessageW(edit, WM_KEYDOWN, key, 1);
    state[VK_SHIFT] = shift;
    SetKeyboardState(state);
}

// Puts `text` on the clipboard as Unicode text.
bool PutOnClipboard(const wchar_t* text)
{
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    const size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(memory), text, bytes);
    GlobalUnlock(memory);
    const bool placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    return placed;
}

// A failed OK: its one message, where the focus lands and what is selected there,
// and what the key-entry area holds afterwards.
struct RejectCase {
    const wchar_t* key;
    const wchar_t* confirmation;
    const wchar_t* message;
    int focusedId;
    Selection selection;
    const char* areaKey;           // bytes at offset 0 after the failed OK
    const char* areaConfirmation;  // bytes at offset 1024
};

TEST_F(KeyDialogTest, EachRuleRefusesOkWithItsMessageFocusAndSelection)
{
    const RejectCase cases[] = {
        {L"", L"", kEnterKeyText, IDC_KEY_EDIT, {0, 0}, "", ""},
        {L"abc", L"abc", kKeyLengthText, IDC_KEY_EDIT, {0, 3}, "", ""},
        // Two characters, but only 3 bytes of Shift-JIS text: the minimum counts bytes.
        {L"aあ", L"aあ", kKeyLengthText, IDC_KEY_EDIT, {0, 2}, "", ""},
        {L"abcd", L"", kEnterConfirmationText, IDC_KEY_CONFIRM_EDIT, {0, 0}, "abcd", ""},
        {L"abcd", L"abcde", kRetypeConfirmationText, IDC_KEY_CONFIRM_EDIT, {0, 5}, "abcd", "abcde"},
        {L"abcd", L"abce", kRetypeConfirmationText, IDC_KEY_CONFIRM_EDIT, {0, 4}, "abcd", "abce"},
        {L"abcd", L"ABCD", kRetypeConfirmationText, IDC_KEY_CONFIRM_EDIT, {0, 4}, "abcd", "ABCD"},
        // Characters code page 932 lacks would all be stored as '?': "ab😀cd" and
        // "ab😁cd" would be one key.
        {L"ab\U0001F600cd", L"ab\U0001F601cd", kUnstorableCharacterText, IDC_KEY_EDIT, {0, 6}, "", ""},
        {L"abcd", L"ab\U0001F600cd", kUnstorableCharacterText, IDC_KEY_CONFIRM_EDIT, {0, 6}, "abcd", ""},
        {L"ab\u00E9cd", L"ab\u00E9cd", kUnstorableCharacterText, IDC_KEY_EDIT, {0, 5}, "", ""},
        // 17 characters put in from outside the keyboard, past the edit's limit.
        {L"abcdefghijklmnopq", L"abcdefghijklmnopq", kKeyLengthText, IDC_KEY_EDIT, {0, 17}, "", ""},
    };
    for (const RejectCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "key \"" << testing::PrintToString(std::wstring(c.key)) << "\" confirmation "
                                        << testing::PrintToString(std::wstring(c.confirmation)));
        record().messages.clear();
        CKeyDlg dialog;
        HWND focus = nullptr;
        HWND expectedFocus = nullptr;
        Selection selection{};
        bool stillOpen = false;
        std::string areaKey;
        std::string areaConfirmation;
        const INT_PTR result = Show(dialog, [&](HWND hwnd) {
            Fill(hwnd, c.key, c.confirmation);
            Click(hwnd, IDOK);
            focus = GetFocus();
            expectedFocus = GetDlgItem(hwnd, c.focusedId);
            selection = SelectionOf(expectedFocus);
            stillOpen = IsWindowVisible(hwnd) != FALSE;
            areaKey = AreaSlot(0);
            areaConfirmation = AreaSlot(1024);
            Click(hwnd, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(stillOpen);
        ASSERT_EQ(record().messages.size(), 1u);
        const RecordedMessage& message = record().messages.front();
        EXPECT_EQ(message.text, c.message);
        EXPECT_EQ(message.caption, L"Vornakel");
        EXPECT_EQ(message.type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
        EXPECT_NE(message.owner, nullptr);
        EXPECT_EQ(focus, expectedFocus);
        EXPECT_EQ(selection, c.selection);
        EXPECT_EQ(areaKey, c.areaKey);
        EXPECT_EQ(areaConfirmation, c.areaConfirmation);
        EXPECT_TRUE(dialog.m_key.empty());
        // Nothing typed stays behind in the shared record once the dialog is gone.
        EXPECT_TRUE(AreaIsClear());
    }
}

TEST_F(KeyDialogTest, MatchingKeysEndWithOkTheKeyAndTheGatherChoice)
{
    struct OkCase {
        const wchar_t* key;
        bool gather;
        char expectedGather;
    };
    const OkCase cases[] = {
        {L"abcd", true, 'Y'},
        {L"abcd", false, 'N'},
        {L"0123456789abcdef", false, 'N'},
        {L"あい", true, 'Y'},  // 2 characters, 4 bytes
    };
    for (const OkCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.key)));
        record().messages.clear();
        theJobState->GatherIntoOne = 0;
        CKeyDlg dialog;
        const INT_PTR result = Show(dialog, [&](HWND hwnd) {
            Fill(hwnd, c.key, c.key);
            if (c.gather) Click(hwnd, IDC_GATHER_CHECK);
            Click(hwnd, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dialog.m_key, c.key);
        EXPECT_EQ(theJobState->GatherIntoOne, c.expectedGather);
        EXPECT_TRUE(record().messages.empty());
        EXPECT_TRUE(AreaIsClear());
    }
}

// Every OK starts from a cleared key-entry area: a text stored by an earlier OK does
// not outlive the next one.
TEST_F(KeyDialogTest, EveryOkStartsFromAClearedAreaUntilACorrectedConfirmationIsAccepted)
{
    struct Attempt {
        const wchar_t* confirmation;
        const char* areaKey;
        const char* areaConfirmation;
    };
    const Attempt attempts[] = {{L"secreT", "secret", "secreT"}, {L"", "secret", ""}, {L"secre", "secret", "secre"}};
    CKeyDlg dialog;
    std::vector<std::pair<std::string, std::string>> areas;
    const INT_PTR result = Show(dialog, [&](HWND hwnd) {
        SetDlgItemTextW(hwnd, IDC_KEY_EDIT, L"secret");
        for (const Attempt& attempt : attempts) {
            SetDlgItemTextW(hwnd, IDC_KEY_CONFIRM_EDIT, attempt.confirmation);
            Click(hwnd, IDOK);
            areas.emplace_back(AreaSlot(0), AreaSlot(1024));
        }
        SetDlgItemTextW(hwnd, IDC_KEY_CONFIRM_EDIT, L"secret");
        Click(hwnd, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_key, L"secret");
    EXPECT_TRUE(AreaIsClear());
    ASSERT_EQ(areas.size(), 3u);
    for (size_t index = 0; index < areas.size(); ++index) {
        EXPECT_EQ(areas[index].first, attempts[index].areaKey) << index;
        EXPECT_EQ(areas[index].second, attempts[index].areaConfirmation) << index;
    }
    ASSERT_EQ(record().messages.size(), 3u);
    EXPECT_EQ(record().messages[0].text, kRetypeConfirmationText);
    EXPECT_EQ(record().messages[1].text, kEnterConfirmationText);
    EXPECT_EQ(record().messages[2].text, kRetypeConfirmationText);
}

TEST_F(KeyDialogTest, CancelKeepsTheLastClickAndTheNextShowingStartsUnchecked)
{
    theJobState->GatherIntoOne = 'Y';
    CKeyDlg first;
    char atOpen = 0;
    char afterClick = 0;
    INT_PTR result = Show(first, [&](HWND hwnd) {
        atOpen = theJobState->GatherIntoOne;
        Fill(hwnd, L"abcd", L"abcd");
        Click(hwnd, IDC_GATHER_CHECK);
        afterClick = theJobState->GatherIntoOne;
        Click(hwnd, IDCANCEL);
    });
    EXPECT_EQ(atOpen, 'N');
    EXPECT_EQ(afterClick, 'Y');
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(first.m_key.empty());
    EXPECT_EQ(theJobState->GatherIntoOne, 'Y');

    CKeyDlg second;
    LRESULT checkState = BST_CHECKED;
    std::wstring keyText = L"?";
    result = Show(second, [&](HWND hwnd) {
        atOpen = theJobState->GatherIntoOne;
        checkState = SendDlgItemMessageW(hwnd, IDC_GATHER_CHECK, BM_GETCHECK, 0, 0);
        keyText = Text(hwnd, IDC_KEY_EDIT);
        Click(hwnd, IDC_GATHER_CHECK);
        Click(hwnd, IDC_GATHER_CHECK);
        afterClick = theJobState->GatherIntoOne;
        SendMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(atOpen, 'N');
    EXPECT_EQ(checkState, BST_UNCHECKED);
    EXPECT_EQ(keyText, L"");
    EXPECT_EQ(afterClick, 'N');
}

TEST_F(KeyDialogTest, CloseBoxAndEscapeCancelTheDialog)
{
    for (const bool useCloseBox : {true, false}) {
        CKeyDlg dialog;
        const INT_PTR result = Show(dialog, [&](HWND hwnd) {
            Fill(hwnd, L"abcd", L"abcd");
            if (useCloseBox) {
                SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            } else {
                PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
            }
        });
        EXPECT_EQ(result, IDCANCEL) << (useCloseBox ? "close box" : "Esc");
        EXPECT_TRUE(dialog.m_key.empty());
    }
}

// Pasting and the context menu reach a focused key edit as messages that its
// replaced window procedure answers itself; once the edit has lost the focus its
// own procedure is back, and the same paste goes through.
TEST_F(KeyDialogTest, FocusedKeyEditsRefusePastingAndTheContextMenu)
{
    ASSERT_TRUE(PutOnClipboard(L"pasted"));
    for (const int editId : {IDC_KEY_EDIT, IDC_KEY_CONFIRM_EDIT}) {
        SCOPED_TRACE(editId);
        CKeyDlg dialog;
        std::wstring afterPaste = L"?";
        std::wstring afterCtrlV = L"?";
        std::wstring afterShiftInsert = L"?";
        LRESULT contextMenuAnswer = 0;
        bool menuOpened = false;
        HWND focusedEdit = nullptr;
        HWND expectedEdit = nullptr;
        std::wstring unfocusedPaste;
        Show(dialog, [&](HWND hwnd) {
            HWND edit = GetDlgItem(hwnd, editId);
            SetFocus(edit);
            expectedEdit = edit;
            focusedEdit = dialog.m_focusedEdit;
            SendMessageW(edit, WM_PASTE, 0, 0);
            afterPaste = Text(hwnd, editId);
            SendMessageW(edit, WM_CHAR, 0x16, 1);  // Ctrl+V
            afterCtrlV = Text(hwnd, editId);
            PressWithShift(edit, VK_INSERT);  // Shift+Insert
            afterShiftInsert = Text(hwnd, editId);
            // A context menu would run its own loop; a timer closes it if one opens.
            static bool* opened = nullptr;
            opened = &menuOpened;
            const UINT_PTR guard = SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR, DWORD) {
                *opened = true;
                EndMenu();
            });
            POINT at{10, 10};
            ClientToScreen(edit, &at);
            contextMenuAnswer =
                SendMessageW(edit, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit), MAKELPARAM(at.x, at.y));
            KillTimer(nullptr, guard);

            SetFocus(GetDlgItem(hwnd, IDOK));
            SendMessageW(edit, WM_PASTE, 0, 0);
            unfocusedPaste = Text(hwnd, editId);
            Click(hwnd, IDCANCEL);
        });
        EXPECT_EQ(focusedEdit, expectedEdit);
        EXPECT_EQ(afterPaste, L"");
        EXPECT_EQ(afterCtrlV, L"");
        EXPECT_EQ(afterShiftInsert, L"");
        EXPECT_EQ(contextMenuAnswer, 1);
        EXPECT_FALSE(menuOpened);
        EXPECT_EQ(unfocusedPaste, L"pasted");
    }
}

TEST_F(KeyDialogTest, SeventeenthTypedCharacterIsRefused)
{
    for (const int editId : {IDC_KEY_EDIT, IDC_KEY_CONFIRM_EDIT}) {
        CKeyDlg dialog;
        std::wstring typed;
        Show(dialog, [&](HWND hwnd) {
            HWND edit = GetDlgItem(hwnd, editId);
            SetFocus(edit);
            Type(edit, L"abcdefghijklmnopq");
            typed = Text(hwnd, editId);
            Click(hwnd, IDCANCEL);
        });
        EXPECT_EQ(typed, L"abcdefghijklmnop") << editId;
    }
}

// Typing into the focused edits, as a user does, fills them and OK accepts them.
TEST_F(KeyDialogTest, TypedKeysAreAccepted)
{
    CKeyDlg dialog;
    const INT_PTR result = Show(dialog, [&](HWND hwnd) {
        HWND key = GetDlgItem(hwnd, IDC_KEY_EDIT);
        HWND confirmation = GetDlgItem(hwnd, IDC_KEY_CONFIRM_EDIT);
        SetFocus(key);
        Type(key, L"tiger42");
        SetFocus(confirmation);
        Type(confirmation, L"tiger42");
        Click(hwnd, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_key, L"tiger42");
}

// A second focus notice for the edit that already runs the key-edit procedure must
// not make that procedure its own successor: the edit keeps working and gets its
// own procedure back when the focus moves on.
TEST_F(KeyDialogTest, RepeatedFocusNoticeLeavesTheEditWorking)
{
    ASSERT_TRUE(PutOnClipboard(L"pasted"));
    CKeyDlg dialog;
    std::wstring typed;
    std::wstring pastedWhileFocused = L"?";
    std::wstring pastedAfter;
    Show(dialog, [&](HWND hwnd) {
        HWND key = GetDlgItem(hwnd, IDC_KEY_EDIT);
        SetFocus(key);
        SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDC_KEY_EDIT, EN_SETFOCUS), reinterpret_cast<LPARAM>(key));
        Type(key, L"abc");
        typed = Text(hwnd, IDC_KEY_EDIT);
        SendMessageW(key, WM_PASTE, 0, 0);
        pastedWhileFocused = Text(hwnd, IDC_KEY_EDIT);
        SetFocus(GetDlgItem(hwnd, IDOK));
        SetDlgItemTextW(hwnd, IDC_KEY_EDIT, L"");
        SendMessageW(key, WM_PASTE, 0, 0);
        pastedAfter = Text(hwnd, IDC_KEY_EDIT);
        Click(hwnd, IDCANCEL);
    });
    EXPECT_EQ(typed, L"abc");
    EXPECT_EQ(pastedWhileFocused, L"abc");
    EXPECT_EQ(pastedAfter, L"pasted");
}

// While a key edit has the focus it has no input-method context, so no IME can be
// switched on in it. The confirmation edit gets its context back when it loses the
// focus; the key edit never had one after the dialog opened.
TEST_F(KeyDialogTest, FocusedKeyEditHasNoInputMethodContext)
{
    CKeyDlg dialog;
    struct Seen {
        bool keyFocused = false;
        HIMC keyWhileFocused = nullptr;
        HIMC confirmationWhileFocused = nullptr;
        HIMC confirmationAfter = nullptr;
        HIMC keyAfter = nullptr;
    } seen;
    const auto contextOf = [](HWND edit) {
        HIMC context = ImmGetContext(edit);
        if (context != nullptr) ImmReleaseContext(edit, context);
        return context;
    };
    Show(dialog, [&](HWND hwnd) {
        HWND key = GetDlgItem(hwnd, IDC_KEY_EDIT);
        HWND confirmation = GetDlgItem(hwnd, IDC_KEY_CONFIRM_EDIT);
        seen.keyFocused = GetFocus() == key;
        seen.keyWhileFocused = contextOf(key);
        SetFocus(confirmation);
        seen.confirmationWhileFocused = contextOf(confirmation);
        SetFocus(GetDlgItem(hwnd, IDC_GATHER_CHECK));
        seen.confirmationAfter = contextOf(confirmation);
        seen.keyAfter = contextOf(key);
        Click(hwnd, IDCANCEL);
    });
    EXPECT_TRUE(seen.keyFocused);  // the first control of the tab order
    EXPECT_EQ(seen.keyWhileFocused, nullptr);
    EXPECT_EQ(seen.confirmationWhileFocused, nullptr);
    EXPECT_NE(seen.confirmationAfter, nullptr);
    EXPECT_EQ(seen.keyAfter, nullptr);
}

TEST_F(KeyDialogTest, NotesAreColouredAndKeepTheDefaultBrush)
{
    CKeyDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_ENCRYPT_KEY));
    HDC dc = GetDC(dialog.m_hWnd);
    struct ColourCase {
        int id;
        COLORREF colour;
    };
    const ColourCase cases[] = {{IDC_KEY_NOTE_TITLE, RGB(0, 0, 192)},
                                {IDC_KEY_NOTE_1, RGB(0, 0, 192)},
                                {IDC_KEY_NOTE_2, RGB(0, 0, 192)},
                                {IDC_KEY_NOTE_3, RGB(204, 0, 0)},
                                {IDC_KEY_LABEL, GetSysColor(COLOR_WINDOWTEXT)},
                                {IDC_KEY_CONFIRM_LABEL, GetSysColor(COLOR_WINDOWTEXT)}};
    for (const ColourCase& c : cases) {
        HWND control = dialog.GetDlgItem(c.id);
        ASSERT_NE(control, nullptr) << c.id;
        SetTextColor(dc, RGB(1, 2, 3));
        const LRESULT brush = SendMessageW(dialog.m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                           reinterpret_cast<LPARAM>(control));
        EXPECT_EQ(GetTextColor(dc), c.colour) << c.id;
        EXPECT_EQ(brush, DefWindowProcW(dialog.m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                        reinterpret_cast<LPARAM>(control)))
            << c.id;
    }
    ReleaseDC(dialog.m_hWnd, dc);
    dialog.DestroyWindow();
}

// A high-contrast theme (the query replaced: Wine shows none) gives every note the
// system's text colour; the query is asked at each painting, so a theme switched on
// while the dialog is open takes effect at once.
TEST_F(KeyDialogTest, HighContrastGivesTheNotesTheSystemsTextColour)
{
    CKeyDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_ENCRYPT_KEY));
    HDC dc = GetDC(dialog.m_hWnd);
    const auto colourOf = [&](int id) {
        HWND control = dialog.GetDlgItem(id);
        SetTextColor(dc, RGB(1, 2, 3));
        SendMessageW(dialog.m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
        return GetTextColor(dc);
    };
    const dialogs::HighContrastQuery previous = dialogs::ReplaceHighContrastQuery([] { return true; });
    for (const int id : {IDC_KEY_NOTE_TITLE, IDC_KEY_NOTE_1, IDC_KEY_NOTE_2, IDC_KEY_NOTE_3}) {
        EXPECT_EQ(colourOf(id), GetSysColor(COLOR_WINDOWTEXT)) << id;
    }
    dialogs::ReplaceHighContrastQuery([] { return false; });
    EXPECT_EQ(colourOf(IDC_KEY_NOTE_3), RGB(204, 0, 0));
    dialogs::ReplaceHighContrastQuery(previous);
    ReleaseDC(dialog.m_hWnd, dc);
    dialog.DestroyWindow();
}

TEST_F(KeyDialogTest, OpeningLimitsBothEditsToSixteenCharacters)
{
    CKeyDlg dialog;
    dialog.m_key = L"left over";
    ASSERT_TRUE(dialog.Create(IDD_ENCRYPT_KEY));
    EXPECT_EQ(dialog.m_keyEdit.Send(EM_GETLIMITTEXT), 16);
    EXPECT_EQ(dialog.m_confirmEdit.Send(EM_GETLIMITTEXT), 16);
    EXPECT_TRUE(dialog.m_key.empty());
    EXPECT_EQ(dialog.m_gatherCheck.m_hWnd, dialog.GetDlgItem(IDC_GATHER_CHECK));
    EXPECT_EQ(dialog.m_keyLabel.m_hWnd, dialog.GetDlgItem(IDC_KEY_LABEL));
    EXPECT_EQ(dialog.m_confirmLabel.m_hWnd, dialog.GetDlgItem(IDC_KEY_CONFIRM_LABEL));
    dialog.DestroyWindow();
}

// ---------------------------------------------------------------------------
// The sealed format's box.

std::string Utf8Of(const std::wstring& text)
{
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

bool Ticked(HWND dialog, int id)
{
    return SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

LRESULT LimitOf(HWND dialog, int id)
{
    return SendDlgItemMessageW(dialog, id, EM_GETLIMITTEXT, 0, 0);
}

HIMC ContextOf(HWND edit)
{
    HIMC context = ImmGetContext(edit);
    if (context != nullptr) ImmReleaseContext(edit, context);
    return context;
}

// A person's first run has the box off; ticking it and pressing OK is remembered for
// the next run, which opens with it ticked and the passphrase's rules in place;
// clearing it at an OK is remembered too. Cancel remembers nothing.
TEST_F(KeyDialogTest, TheSealedBoxIsOffAtFirstAndOpensAsTheLastOkLeftIt)
{
    struct Seen {
        bool ticked = true;
        LRESULT limit = 0;
        std::wstring note;
    };
    const auto open = [&](const std::function<void(HWND)>& act, Seen& seen) {
        CKeyDlg dialog;
        const INT_PTR result = Show(dialog, [&](HWND hwnd) {
            seen = {Ticked(hwnd, IDC_SEALED_CHECK), LimitOf(hwnd, IDC_KEY_EDIT), Text(hwnd, IDC_KEY_NOTE_1)};
            record().messages.clear();
            act(hwnd);
            // An OK that was refused (a message was shown) leaves the dialog open: it is
            // cancelled, so that the test fails instead of waiting.
            if (!record().messages.empty()) Click(hwnd, IDCANCEL);
        });
        return result;
    };
    Seen first;
    EXPECT_EQ(open(
                  [](HWND hwnd) {
                      Click(hwnd, IDC_SEALED_CHECK);
                      Fill(hwnd, L"ひみつの合言葉です", L"ひみつの合言葉です");
                      Click(hwnd, IDOK);
                  },
                  first),
              IDOK);
    EXPECT_FALSE(first.ticked);
    EXPECT_EQ(first.limit, 16);
    EXPECT_EQ(first.note, kKeyRulesNote);
    EXPECT_EQ(RememberedSealedChoice(), std::optional<DWORD>(1));

    Seen second;
    EXPECT_EQ(open([](HWND hwnd) { Click(hwnd, IDCANCEL); }, second), IDCANCEL);
    EXPECT_TRUE(second.ticked);
    EXPECT_EQ(second.limit, 64);
    EXPECT_EQ(second.note, kPassphraseRulesNote);
    EXPECT_EQ(RememberedSealedChoice(), std::optional<DWORD>(1));

    Seen third;
    EXPECT_EQ(open(
                  [](HWND hwnd) {
                      Click(hwnd, IDC_SEALED_CHECK);
                      Fill(hwnd, L"abcd", L"abcd");
                      Click(hwnd, IDOK);
                  },
                  third),
              IDOK);
    EXPECT_TRUE(third.ticked);
    EXPECT_EQ(RememberedSealedChoice(), std::optional<DWORD>(0));
    EXPECT_EQ(theJobState->SealedOutput, 'N');

    Seen fourth;
    EXPECT_EQ(open([](HWND hwnd) { Click(hwnd, IDCANCEL); }, fourth), IDCANCEL);
    EXPECT_FALSE(fourth.ticked);
    EXPECT_EQ(fourth.limit, 16);
    EXPECT_EQ(fourth.note, kKeyRulesNote);
}

// Ticked, OK takes 8 to 64 characters of any script and hands the job the UTF-8
// bytes as typed; unticked again, the same dialog is the ".smk" one, and no
// passphrase of an earlier OK stays in the shared record.
TEST_F(KeyDialogTest, TickedOkHandsTheJobThePassphrasesUtf8Bytes)
{
    const std::wstring cases[] = {
        L"abcdefgh",
        L"パスフレーズです",    // kana, 8 characters, 24 bytes
        L"caf\u00E9 au lait",   // a composed accent: not normalised
        L"cafe\u0301 au lait",  // the same look, decomposed: other bytes
        L"\U0001F600\U0001F601\U0001F602\U0001F603\U0001F604\U0001F605\U0001F606\U0001F607",  // 8 pairs
        std::wstring(64, L'z'),
    };
    for (const std::wstring& passphrase : cases) {
        SCOPED_TRACE(testing::PrintToString(passphrase));
        record().messages.clear();
        CKeyDlg dialog;
        const INT_PTR result = Show(dialog, [&](HWND hwnd) {
            Click(hwnd, IDC_SEALED_CHECK);
            Fill(hwnd, passphrase.c_str(), passphrase.c_str());
            Click(hwnd, IDOK);
            if (!record().messages.empty()) Click(hwnd, IDCANCEL);  // refused: fail, do not wait
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(record().messages.empty());
        EXPECT_EQ(dialog.m_key, passphrase);
        EXPECT_EQ(theJobState->SealedOutput, 'Y');
        EXPECT_EQ(std::string(theJobState->Passphrase), Utf8Of(passphrase));
        EXPECT_TRUE(AreaIsClear());
        ForgetSealedChoice();
    }
    EXPECT_NE(std::string(theJobState->Passphrase), "");
    CKeyDlg plain;
    EXPECT_EQ(Show(plain,
                   [&](HWND hwnd) {
                       Fill(hwnd, L"abcd", L"abcd");
                       Click(hwnd, IDOK);
                       if (!record().messages.empty()) Click(hwnd, IDCANCEL);
                   }),
              IDOK);
    EXPECT_EQ(theJobState->SealedOutput, 'N');
    EXPECT_EQ(std::string(theJobState->Passphrase), "");
}

TEST_F(KeyDialogTest, TickedOkRefusesWhatIsNoPassphraseWithItsMessage)
{
    const std::wstring lone(1, static_cast<wchar_t>(0xD83D));  // half of a pair
    const std::wstring tooLong(65, L'z');
    struct Case {
        std::wstring key;
        std::wstring confirmation;
        const wchar_t* message;
        int focusedId;
    };
    const Case cases[] = {
        {L"", L"", kEnterKeyText, IDC_KEY_EDIT},
        {L"1234567", L"1234567", kPassphraseTooShortText, IDC_KEY_EDIT},
        {L"あいうえおかき", L"あいうえおかき", kPassphraseTooShortText, IDC_KEY_EDIT},  // 7 characters, 21 bytes
        {tooLong, tooLong, kPassphraseTooLongText, IDC_KEY_EDIT},                       // set from outside the keyboard
        {L"abcdefg" + lone, L"abcdefg" + lone, kPassphraseUnusableText, IDC_KEY_EDIT},
        {L"abcdefgh", L"", kEnterConfirmationText, IDC_KEY_CONFIRM_EDIT},
        {L"abcdefgh", L"abcdefgH", kRetypeConfirmationText, IDC_KEY_CONFIRM_EDIT},
        {L"caf\u00E9 au lait", L"cafe\u0301 au lait", kRetypeConfirmationText, IDC_KEY_CONFIRM_EDIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.key) + " / " + testing::PrintToString(c.confirmation));
        record().messages.clear();
        theJobState->SealedOutput = 0;
        CKeyDlg dialog;
        HWND focus = nullptr;
        HWND expectedFocus = nullptr;
        bool stillOpen = false;
        const INT_PTR result = Show(dialog, [&](HWND hwnd) {
            Click(hwnd, IDC_SEALED_CHECK);
            Fill(hwnd, c.key.c_str(), c.confirmation.c_str());
            Click(hwnd, IDOK);
            focus = GetFocus();
            expectedFocus = GetDlgItem(hwnd, c.focusedId);
            stillOpen = IsWindowVisible(hwnd) != FALSE;
            Click(hwnd, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(stillOpen);
        ASSERT_EQ(record().messages.size(), 1u);
        EXPECT_EQ(record().messages.front().text, c.message);
        EXPECT_EQ(record().messages.front().type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
        EXPECT_EQ(focus, expectedFocus);
        EXPECT_EQ(theJobState->SealedOutput, 0);
        EXPECT_EQ(std::string(theJobState->Passphrase), "");
        EXPECT_FALSE(RememberedSealedChoice().has_value());
    }
}

// Ticked, the key edits keep their input method (a passphrase may be typed in kana
// through it) and take 64 characters; the bans on pasting and the context menu stay.
// Unticked again, the key edit is without an input method once more.
TEST_F(KeyDialogTest, TickedKeyEditsKeepTheInputMethodAndTakeSixtyFourCharacters)
{
    ASSERT_TRUE(PutOnClipboard(L"pasted"));
    CKeyDlg dialog;
    struct Seen {
        HIMC keyWhileFocused = nullptr;
        HIMC confirmationWhileFocused = nullptr;
        std::wstring typed;
        std::wstring afterPaste;
        HIMC keyAfterUntick = nullptr;
        std::wstring typedAfterUntick;
    } seen;
    const std::wstring kana = L"あいうえおかきくけこ";
    const INT_PTR result = Show(dialog, [&](HWND hwnd) {
        HWND key = GetDlgItem(hwnd, IDC_KEY_EDIT);
        HWND confirmation = GetDlgItem(hwnd, IDC_KEY_CONFIRM_EDIT);
        Click(hwnd, IDC_SEALED_CHECK);
        SetFocus(key);
        seen.keyWhileFocused = ContextOf(key);
        for (int i = 0; i < 7; ++i) Type(key, kana);  // 70 characters typed
        seen.typed = Text(hwnd, IDC_KEY_EDIT);
        SendMessageW(key, WM_PASTE, 0, 0);
        seen.afterPaste = Text(hwnd, IDC_KEY_EDIT);
        SetFocus(confirmation);
        seen.confirmationWhileFocused = ContextOf(confirmation);
        Click(hwnd, IDC_SEALED_CHECK);
        SetFocus(key);
        seen.keyAfterUntick = ContextOf(key);
        SetDlgItemTextW(hwnd, IDC_KEY_EDIT, L"");
        Type(key, L"abcdefghijklmnopq");
        seen.typedAfterUntick = Text(hwnd, IDC_KEY_EDIT);
        Click(hwnd, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_NE(seen.keyWhileFocused, nullptr);
    EXPECT_NE(seen.confirmationWhileFocused, nullptr);
    std::wstring sixtyFour;
    while (sixtyFour.size() < 64) sixtyFour += kana;
    sixtyFour.resize(64);
    EXPECT_EQ(seen.typed, sixtyFour);
    EXPECT_EQ(seen.afterPaste, sixtyFour);
    EXPECT_EQ(seen.keyAfterUntick, nullptr);
    EXPECT_EQ(seen.typedAfterUntick, L"abcdefghijklmnop");
}

}  // namespace
