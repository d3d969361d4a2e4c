// The decryption-key dialog, shown modally and worked from inside its own message
// loop: the container's path on the top line, the same-key box by the number of
// containers, the empty-key message with focus and selection, and the bans that
// leave typing as the only way into the key edit; for a sealed container, the
// passphrase's prompt, its input method and its rules.
#include <windows.h>
#include <imm.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "state/job_state.h"
#include "dialogs/key2_dlg.h"
#include "dialogs/key_edit_proc.h"
#include "platform_seams_fixture.h"
#include "resources/resource_ids.h"
#include "ui_test_helpers.h"

namespace {

// Each test gets a fresh job state with a caption; the message boxes the dialog raises are kept in
// record() instead of being shown.
class Key2DialogTest : public PlatformSeamsTest {
protected:
    void SetUp() override
    {
        PlatformSeamsTest::SetUp();
        // The dialog reads and writes this shared state (ContainerCount, SameKeyForAll,
        // KeyEntryArea), so it must exist before any dialog opens.
        ASSERT_TRUE(state::AllocateJobState());
        // Refusals use this text as their message-box caption, as the empty-key test checks.
        wcscpy_s(theJobState->CaptionText, L"Vornakel");
    }

    // RunModal calls act with the dialog's window from inside the modal loop; act has to end the
    // dialog by a click or message. acted is checked so that a dialog that never reached act fails
    // the test.
    static INT_PTR Show(CKey2Dlg& dialog, const std::function<void(HWND)>& act)
    {
        bool acted = false;
        const INT_PTR result = RunModal([&] { return dialog.DoModal(); }, act, &acted);
        EXPECT_TRUE(acted);
        return result;
    }
};

// At most 511 characters and a terminator fit; longer text would come back cut.
std::wstring Text(HWND dialog, int id)
{
    wchar_t text[512] = {};
    GetDlgItemTextW(dialog, id, text, 512);
    return text;
}

// BM_CLICK makes the button notify its parent as a mouse click does, so the dialog's own command
// handling runs.
void Click(HWND dialog, int id)
{
    SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// True only when every byte of the shared key-entry area is zero; each test uses it to show no
// typed key is left there once the dialog has ended.
bool AreaIsClear()
{
    for (BYTE byte : theJobState->KeyEntryArea) {
        if (byte != 0) return false;
    }
    return true;
}

TEST_F(Key2DialogTest, ShowsTheContainerPathAndEndsWithTheKey)
{
    CKey2Dlg dialog;
    dialog.m_targetText = L"C:\\data\\箱.smk";
    std::wstring shown;
    std::wstring caption;
    const INT_PTR result = Show(dialog, [&](HWND hwnd) {
        shown = Text(hwnd, IDC_KEY2_TARGET);
        wchar_t text[64] = {};
        GetWindowTextW(hwnd, text, 64);
        caption = text;
        SetDlgItemTextW(hwnd, IDC_KEY2_EDIT, L"k");  // one character is enough
        Click(hwnd, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(shown, L"C:\\data\\箱.smk");
    EXPECT_EQ(caption, L"復号キーの入力");
    EXPECT_EQ(dialog.m_key, L"k");
    // An empty record shows a non-empty key is taken without any message.
    EXPECT_TRUE(record().messages.empty());
    EXPECT_TRUE(AreaIsClear());
}

// With one container the box is disabled: it opens unchecked even when 1 was kept, a click does
// nothing and OK writes 0. From two up it opens as SameKeyForAll was left, and OK stores its state
// after the click; for example 3 containers, kept 1, clicked: opens checked, the click clears it,
// OK writes 0.
TEST_F(Key2DialogTest, SameKeyBoxFollowsTheContainerCountAndTheKeptChoice)
{
    struct Case {
        int32_t containers;
        int32_t sameKeyBefore;
        bool click;
        bool enabled;
        LRESULT checkedAtOpen;
        int32_t sameKeyAfter;
    };
    const Case cases[] = {
        {1, 0, false, false, BST_UNCHECKED, 0},
        {1, 1, true, false, BST_UNCHECKED, 0},  // a disabled box cannot be ticked
        {2, 0, false, true, BST_UNCHECKED, 0},
        {2, 0, true, true, BST_UNCHECKED, 1},
        {3, 1, false, true, BST_CHECKED, 1},
        {3, 1, true, true, BST_CHECKED, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.containers << " containers, kept " << c.sameKeyBefore);
        theJobState->ContainerCount = c.containers;
        theJobState->SameKeyForAll = c.sameKeyBefore;
        // Each case sets the job state first and then builds its own dialog, so the dialog opens
        // with that case's values.
        CKey2Dlg dialog;
        bool enabled = false;
        // Minus one is no BM_GETCHECK answer, so a lambda that never ran cannot pass as unchecked.
        LRESULT checked = -1;
        const INT_PTR result = Show(dialog, [&](HWND hwnd) {
            HWND box = GetDlgItem(hwnd, IDC_KEY2_SAME_KEY_CHECK);
            enabled = IsWindowEnabled(box) != FALSE;
            checked = SendMessageW(box, BM_GETCHECK, 0, 0);
            if (c.click) Click(hwnd, IDC_KEY2_SAME_KEY_CHECK);
            SetDlgItemTextW(hwnd, IDC_KEY2_EDIT, L"key");
            Click(hwnd, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(checked, c.checkedAtOpen);
        EXPECT_EQ(theJobState->SameKeyForAll, c.sameKeyAfter);
    }
}

TEST_F(Key2DialogTest, EmptyKeyIsRefusedWithTheMessageAndTheDialogStaysOpen)
{
    // Two containers with the box kept ticked let the test see whether a refused OK touches
    // SameKeyForAll.
    theJobState->ContainerCount = 2;
    theJobState->SameKeyForAll = 1;
    CKey2Dlg dialog;
    bool stillOpen = false;
    HWND focus = nullptr;
    HWND edit = nullptr;
    const INT_PTR result = Show(dialog, [&](HWND hwnd) {
        edit = GetDlgItem(hwnd, IDC_KEY2_EDIT);
        // OK is clicked with the key edit still empty.
        Click(hwnd, IDOK);
        stillOpen = IsWindowVisible(hwnd) != FALSE;
        focus = GetFocus();
        // The refusal leaves the dialog open, so the lambda has to end it with Cancel.
        Click(hwnd, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(focus, edit);
    ASSERT_EQ(record().messages.size(), 1u);
    EXPECT_EQ(record().messages[0].text, L"復号キーを入力してください。");
    EXPECT_EQ(record().messages[0].caption, L"Vornakel");
    EXPECT_EQ(record().messages[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    EXPECT_TRUE(dialog.m_key.empty());
    EXPECT_EQ(theJobState->SameKeyForAll, 1);  // only OK writes it
    EXPECT_TRUE(AreaIsClear());
}

TEST_F(Key2DialogTest, TypingIsTheOnlyWayIntoTheKeyEdit)
{
    // The clipboard holds Unicode text before the dialog opens, so any paste that went through
    // would show in the edit.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const wchar_t pasted[] = L"pasted";
    // sizeof pasted counts the terminator, which CF_UNICODETEXT needs.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof pasted);
    std::memcpy(GlobalLock(memory), pasted, sizeof pasted);
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();

    CKey2Dlg dialog;
    std::wstring afterPaste = L"?";
    LRESULT contextMenuAnswer = 0;
    // Starts non-null, so the null checked later can only come from ImmGetContext.
    HIMC contextWhileFocused = reinterpret_cast<HIMC>(1);
    std::wstring typed;
    bool ownProcedure = false;
    std::wstring unfocusedPaste;
    const INT_PTR result = Show(dialog, [&](HWND hwnd) {
        HWND edit = GetDlgItem(hwnd, IDC_KEY2_EDIT);
        SetFocus(edit);
        // While focused, the edit runs dialogs::KeyEditProc in place of its own window procedure.
        ownProcedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit, GWLP_WNDPROC)) == &dialogs::KeyEditProc;
        contextWhileFocused = ImmGetContext(edit);
        SendMessageW(edit, WM_PASTE, 0, 0);
        afterPaste = Text(hwnd, IDC_KEY2_EDIT);
        contextMenuAnswer = SendMessageW(edit, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit), MAKELPARAM(5, 5));
        // Seventeen characters with a repeat count of one, sent one WM_CHAR each as typing would.
        for (wchar_t ch : std::wstring(L"abcdefghijklmnopq")) SendMessageW(edit, WM_CHAR, ch, 1);
        typed = Text(hwnd, IDC_KEY2_EDIT);
        SetFocus(GetDlgItem(hwnd, IDOK));
        // The edit is emptied after the focus moves away, so the second paste's result holds only
        // the clipboard text.
        SetDlgItemTextW(hwnd, IDC_KEY2_EDIT, L"");
        SendMessageW(edit, WM_PASTE, 0, 0);
        unfocusedPaste = Text(hwnd, IDC_KEY2_EDIT);
        Click(hwnd, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(ownProcedure);
    EXPECT_EQ(contextWhileFocused, nullptr);
    EXPECT_EQ(afterPaste, L"");
    EXPECT_EQ(contextMenuAnswer, 1);
    EXPECT_EQ(typed, L"abcdefghijklmnop");  // the 17th character is refused
    EXPECT_EQ(unfocusedPaste, L"pasted");   // the edit's own procedure is back
}

// ---------------------------------------------------------------------------
// A sealed container (".smkx"): a passphrase of 8 to 64 characters of any script.

TEST_F(Key2DialogTest, SealedContainerAsksForAPassphraseThatMayBeTypedInAnyScript)
{
    CKey2Dlg dialog;
    dialog.m_targetText = L"C:\\data\\箱.smkx";
    // Setting the sealed format before DoModal changes the prompt, the input method and the length
    // rules.
    dialog.m_format = cipher::ContainerFormat::Sealed;
    std::wstring prompt;
    // Starts null, so the non-null checked later can only come from ImmGetContext.
    HIMC contextWhileFocused = nullptr;
    bool guarded = false;
    std::wstring afterPaste = L"?";
    std::wstring typed;
    const std::wstring kana = L"あいうえおかきくけこ";
    const INT_PTR result = Show(dialog, [&](HWND hwnd) {
        prompt = Text(hwnd, IDC_KEY2_PROMPT);
        HWND edit = GetDlgItem(hwnd, IDC_KEY2_EDIT);
        SetFocus(edit);
        guarded = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit, GWLP_WNDPROC)) == &dialogs::KeyEditProc;
        contextWhileFocused = ImmGetContext(edit);
        // A context got from ImmGetContext is released again.
        if (contextWhileFocused != nullptr) ImmReleaseContext(edit, contextWhileFocused);
        SendMessageW(edit, WM_PASTE, 0, 0);
        afterPaste = Text(hwnd, IDC_KEY2_EDIT);
        // 140 characters typed: the edit keeps room for 64 characters outside the
        // basic plane (128 places), no more.
        for (int i = 0; i < 14; ++i) {
            for (wchar_t ch : kana) SendMessageW(edit, WM_CHAR, ch, 1);
        }
        typed = Text(hwnd, IDC_KEY2_EDIT);
        // Eight kana meet the lower bound exactly once the over-long text is replaced.
        SetDlgItemTextW(hwnd, IDC_KEY2_EDIT, L"合言葉はひらがな");  // 8 characters
        Click(hwnd, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(prompt, L"復号キー（８～６４文字）を入力してください。");
    // The shown prompt is the class's own constant.
    EXPECT_EQ(prompt, CKey2Dlg::kSealedPrompt);
    EXPECT_TRUE(guarded) << "pasting and the context menu stay refused";
    EXPECT_NE(contextWhileFocused, nullptr) << "the input method stays on";
    EXPECT_EQ(afterPaste, L"");
    // size() counts UTF-16 places; basic-plane kana take one each, so the 128 kept are twice a
    // passphrase's 64 characters.
    EXPECT_EQ(typed.size(), 128u);
    EXPECT_EQ(dialog.m_key, L"合言葉はひらがな");  // as typed, never through a code page
    EXPECT_TRUE(record().messages.empty());
    EXPECT_TRUE(AreaIsClear());
}

TEST_F(Key2DialogTest, PassphraseOutsideTheRulesIsRefusedWithItsMessage)
{
    // Each key sign is a surrogate pair, so this text is 64 characters in 128 places; its
    // acceptance shows the upper bound counts characters, not places.
    const std::wstring sixtyFourOutsideThePlane = [] {
        std::wstring text;
        for (int i = 0; i < 64; ++i) text += L"\U0001F511";  // a key, two places each
        return text;
    }();
    struct Case {
        const char* what;
        std::wstring typed;
        const wchar_t* message;  // null: accepted
    };
    const Case cases[] = {
        {"empty", L"", L"復号キーを入力してください。"},
        {"7 characters", L"あいうえおかき", L"この暗号ファイルの復号キーは８文字以上です。もう一度入力してください。"},
        {"8 characters", L"abcdefgh", nullptr},
        {"65 characters", std::wstring(65, L'k'),
         L"この暗号ファイルの復号キーは６４文字以内です。もう一度入力してください。"},
        {"64 characters outside the basic plane", sixtyFourOutsideThePlane, nullptr},
        {"a lone surrogate", std::wstring(L"abcdefgh") + wchar_t(0xD800),
         L"復号キーに使用できない文字が含まれています。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record().messages.clear();
        theJobState->SameKeyForAll = 0;
        theJobState->ContainerCount = 2;
        CKey2Dlg dialog;
        dialog.m_format = cipher::ContainerFormat::Sealed;
        bool stillOpen = false;
        HWND focus = nullptr;
        HWND edit = nullptr;
        const INT_PTR result = Show(dialog, [&](HWND hwnd) {
            edit = GetDlgItem(hwnd, IDC_KEY2_EDIT);
            // SetDlgItemTextW goes past the edit's typing limit, so over-long text reaches the OK
            // check.
            SetDlgItemTextW(hwnd, IDC_KEY2_EDIT, c.typed.c_str());
            // The box is enabled by the two containers and ticked in every case, so an accepted OK
            // shows SameKeyForAll going from 0 to 1.
            Click(hwnd, IDC_KEY2_SAME_KEY_CHECK);
            Click(hwnd, IDOK);
            // An accepted OK has ended the dialog, so nothing more is sent to it.
            if (c.message == nullptr) return;
            stillOpen = IsWindowVisible(hwnd) != FALSE;
            focus = GetFocus();
            Click(hwnd, IDCANCEL);
        });
        if (c.message == nullptr) {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(dialog.m_key, c.typed);
            EXPECT_TRUE(record().messages.empty());
            EXPECT_EQ(theJobState->SameKeyForAll, 1);
            continue;
        }
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(focus, edit);
        ASSERT_EQ(record().messages.size(), 1u);
        EXPECT_EQ(record().messages[0].text, c.message);
        EXPECT_TRUE(dialog.m_key.empty());
        // The refused OK leaves the value set before the dialog opened, though the box was ticked.
        EXPECT_EQ(theJobState->SameKeyForAll, 0);  // only OK writes it
        EXPECT_TRUE(AreaIsClear());
    }
}

TEST_F(Key2DialogTest, CloseBoxAndEscapeCancel)
{
    // Both ways end with IDCANCEL and an empty m_key even though the edit held text.
    for (const bool useCloseBox : {true, false}) {
        CKey2Dlg dialog;
        const INT_PTR result = Show(dialog, [&](HWND hwnd) {
            SetDlgItemTextW(hwnd, IDC_KEY2_EDIT, L"abcd");
            if (useCloseBox) {
                SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            } else {
                // Posted, not sent, so the key-down passes through the modal loop's dialog-message
                // handling that turns Esc into Cancel.
                PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
            }
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(dialog.m_key.empty());
    }
}

}  // namespace
