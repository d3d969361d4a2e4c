// The real side of the modal-question seam: the key dialog as Wine shows it, worked
// from a timer of the test's own thread the way a person would, and message boxes
// through dialogs::ShowMessage. Also: an override answers in place of the real
// windows while it lives. (The Save-As dialog and the folder browser, asked with the
// encryption job's titles: tests/win/encrypt/destination_questions_test.cpp.)
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "state/job_state.h"
#include "dialogs/message_box.h"
#include "os/platform_seams.h"
#include "dialogs/modal_questions.h"
#include "resources/resource_ids.h"
#include "scripted_questions.h"
#include "question_driver.h"
#include "ui_test_helpers.h"

using test_support::DialogWithCaption;
using test_support::Driver;

namespace {

class RealQuestionsTest : public test_support::RealDialogsTest {};

}  // namespace

TEST_F(RealQuestionsTest, KeyDialogGivesTheKeyAndTheGatheringChoice)
{
    Driver driver;
    driver.steps = {[&] {
        HWND dialog = DialogWithCaption(L"暗号キーの入力");
        if (dialog == nullptr) return false;
        SetDlgItemTextW(dialog, IDC_KEY_EDIT, L"abcd1234");
        SetDlgItemTextW(dialog, IDC_KEY_CONFIRM_EDIT, L"abcd1234");
        SendDlgItemMessageW(dialog, IDC_GATHER_CHECK, BM_CLICK, 0, 0);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return true;
    }};
    std::wstring key;

    const INT_PTR result = driver.Run([&] { return dialogs::RealQuestions().AskEncryptionKey(key); });

    ASSERT_FALSE(driver.timedOut);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(key, L"abcd1234");
    EXPECT_EQ(theJobState->GatherIntoOne, 'Y');
}

TEST_F(RealQuestionsTest, MessagesGoThroughThePlatformMessageBox)
{
    static std::vector<std::wstring> shown;
    shown.clear();
    os::PlatformGuard platform;
    platform.Calls().messageBox = [](HWND, LPCWSTR text, LPCWSTR caption, UINT type) -> int {
        shown.push_back(std::wstring(text) + L"|" + caption + L"|" + std::to_wstring(type));
        return IDRETRY;
    };

    EXPECT_EQ(dialogs::Questions().AskMessage(nullptr, L"text", L"Vornakel", MB_RETRYCANCEL | MB_ICONWARNING), IDRETRY);
    EXPECT_EQ(shown, std::vector<std::wstring>{L"text|Vornakel|" + std::to_wstring(MB_RETRYCANCEL | MB_ICONWARNING)});
}

TEST(QuestionsOverride, AnswersWhileItLivesAndNestsBack)
{
    EXPECT_EQ(&dialogs::Questions(), &dialogs::RealQuestions());
    ScriptedQuestions outer;
    {
        dialogs::QuestionsOverride first(outer);
        EXPECT_EQ(&dialogs::Questions(), &outer);
        ScriptedQuestions inner;
        {
            dialogs::QuestionsOverride second(inner);
            EXPECT_EQ(&dialogs::Questions(), &inner);
        }
        EXPECT_EQ(&dialogs::Questions(), &outer);
    }
    EXPECT_EQ(&dialogs::Questions(), &dialogs::RealQuestions());
}
