// The result dialog shows every ResultLog entry, joined without anything in between,
// in its text box; OK and Esc end it, and the joined text is released then.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/job_state.h"
#include "dialogs/result_dlg.h"
#include "framework/string_array.h"
#include "resources/resource_ids.h"
#include "ui_test_helpers.h"

namespace {

const std::vector<std::wstring> kEntries = {
    L"Success >>> D:\\DATA\\a.txt\r\n",
    L"\r\n",
    L"Skip ---> D:\\DATA\\b.txt\r\n",
    L"Error：D:\\DATA\\c.txt ---> アクセスが拒否されました。\r\n",
};

// Builds the expected text by plain concatenation, so {L"a\r\n", L"", L"b\r\n"} gives
// L"a\r\nb\r\n" and an empty entry adds nothing.
std::wstring Joined(const std::vector<std::wstring>& entries)
{
    std::wstring text;
    for (const std::wstring& entry : entries) text += entry;
    return text;
}

class ResultDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The log must exist before entries are appended; a failed allocation stops the test here,
        // and TearDown frees the state after each test.
        ASSERT_TRUE(state::AllocateJobState());
        for (const std::wstring& entry : kEntries) theJobState->ResultLog->Append(entry);
    }
    void TearDown() override { state::FreeJobState(); }
};

TEST(JoinLogEntries, EntriesFollowEachOtherWithoutSeparators)
{
    // The first case is an empty log, which must still give a non-null pointer to an empty string;
    // the last puts an empty entry between two lines.
    const std::vector<std::vector<std::wstring>> logs = {{}, {L"\r\n"}, kEntries, {L"a\r\n", L"", L"b\r\n"}};
    for (const auto& entries : logs) {
        CStringArray log;
        for (const std::wstring& entry : entries) log.Append(entry);
        const auto joined = JoinLogEntries(log);
        ASSERT_NE(joined, nullptr);
        EXPECT_EQ(std::wstring(joined.get()), Joined(entries));
    }
}

TEST_F(ResultDialogTest, TextBoxShowsTheWholeLog)
{
    CResultDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_RESULT));
    EXPECT_EQ(dialog.GetItemText(IDC_RESULT_TEXT), Joined(kEntries));
    // The member control must be bound to the dialog's text box, not to some other child window.
    EXPECT_EQ(dialog.m_text.m_hWnd, dialog.GetDlgItem(IDC_RESULT_TEXT));
    // The joined text is held only while the window exists; destroying the window must clear the
    // pointer.
    ASSERT_NE(dialog.m_textBuffer, nullptr);
    dialog.DestroyWindow();
    EXPECT_EQ(dialog.m_textBuffer, nullptr);
    // The log is only read.
    EXPECT_EQ(theJobState->ResultLog->Count(), static_cast<int>(kEntries.size()));
}

TEST_F(ResultDialogTest, OkAndEscapeEndTheModalDialogAndReleaseTheText)
{
    struct EndCase {
        bool escape;
        INT_PTR result;
    };
    // Each case pairs the way the dialog is ended with what DoModal returns: a click on OK gives
    // IDOK, and Esc gives IDCANCEL.
    for (const EndCase c : {EndCase{false, IDOK}, EndCase{true, IDCANCEL}}) {
        CResultDlg dialog;
        std::wstring shown;
        bool focusOnOk = false;
        bool acted = false;
        const INT_PTR result = RunModal([&] { return dialog.DoModal(); },
                                        [&](HWND hwnd) {
                                            shown = dialog.GetItemText(IDC_RESULT_TEXT);
                                            focusOnOk = GetFocus() == GetDlgItem(hwnd, IDOK);
                                            if (c.escape) {
                                                // The key is posted to the focused control, the OK
                                                // button, so it reaches the dialog through its
                                                // message queue as a real key press would.
                                                PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
                                            } else {
                                                SendMessageW(GetDlgItem(hwnd, IDOK), BM_CLICK, 0, 0);
                                            }
                                        },
                                        &acted);
        // Without this check, a dialog that never showed would leave the text and focus checks to
        // fail for an unclear reason.
        ASSERT_TRUE(acted);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(shown, Joined(kEntries));
        EXPECT_TRUE(focusOnOk);
        // Once DoModal returns, both the joined text and the window handle must be gone.
        EXPECT_EQ(dialog.m_textBuffer, nullptr);
        EXPECT_EQ(dialog.m_hWnd, nullptr);
    }
}

}  // namespace
