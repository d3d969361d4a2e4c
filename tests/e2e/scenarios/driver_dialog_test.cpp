// A dialog with edits, a check box and OK: texts set and read, characters typed
// against a length limit, paste done and refused, the check box clicked.
#include "fixture_ids.h"
#include "fixture_scenario.h"

namespace e2e::scenario {
namespace {

// WaitForDialog looks the dialog up by this caption, which mixes ASCII and non-ASCII characters.
constexpr wchar_t kDialogCaption[] = L"Fixture dialog - 入力";

// Each test starts its own fixture process in dialog mode, with its result written to
// ResultPath(). It finds the dialog and both edits before the test body runs.
class DialogScenario : public FixtureScenario {
protected:
    void SetUp() override
    {
        fixture = std::make_unique<TargetProcess>(StartFixture({L"dialog", ResultPath()}));
        dialog = WaitForDialog(*fixture, kDialogCaption);
        // If the dialog never appears, SetUp fails here and gtest skips the test body. The message
        // lists the process's windows, so no test works on a null dialog.
        ASSERT_TRUE(dialog) << WideToUtf8(DescribeWindows(fixture->Id()));
        name = Control(dialog, IDC_FIXTURE_NAME);
        secret = Control(dialog, IDC_FIXTURE_SECRET);
    }

    std::unique_ptr<TargetProcess> fixture;
    HWND dialog = nullptr;
    HWND name = nullptr;
    HWND secret = nullptr;
};

TEST_F(DialogScenario, TextsSetAndCheckBoxClickedReachTheProgram)
{
    SetControlText(dialog, IDC_FIXTURE_NAME, L"山田 太郎");
    // Reaches the secret edit by class and index rather than by its id, so this line also
    // exercises that lookup.
    SetText(ChildByClass(dialog, L"Edit", 1), L"s3cret");
    EXPECT_EQ(GetCheckState(Control(dialog, IDC_FIXTURE_REMEMBER)), BST_UNCHECKED);
    // The check box starts unchecked, as the line above requires, so this click must turn it on.
    ClickToCheckState(Control(dialog, IDC_FIXTURE_REMEMBER), true);
    EXPECT_EQ(GetCheckState(Control(dialog, IDC_FIXTURE_REMEMBER)), BST_CHECKED);
    EXPECT_EQ(GetControlText(dialog, IDC_FIXTURE_NAME), L"山田 太郎");
    SaveWindowPicture(dialog, PicturePath(L"fixture_dialog.png"));

    ClickButton(dialog, IDOK);

    // OK ends the fixture with exit code IDOK, and its result file holds one key=value line per
    // control.
    ExpectExit(*fixture, IDOK);
    EXPECT_EQ(WideToUtf8(Result()), "name=山田 太郎\nsecret=s3cret\nremember=1\n");
}

TEST_F(DialogScenario, TypingStopsAtTheEditsLimit)
{
    TypeText(name, L"abcdefghijklmnopQ");  // 17 characters into an edit that takes 16

    // Only the first 16 characters remain: the edit's limit drops the Q.
    EXPECT_EQ(GetText(name), L"abcdefghijklmnop");
    PressKey(dialog, VK_ESCAPE);
    ExpectExit(*fixture, IDCANCEL);
    // Escape cancels: exit code IDCANCEL and a result of just the cancel line.
    EXPECT_EQ(Result(), L"cancel\n");
}

TEST_F(DialogScenario, CtrlVPastesIntoAnOrdinaryEditButNotIntoOneThatRefusesIt)
{
    ASSERT_TRUE(SetClipboardText(L"pasted"));

    // The name edit accepts Ctrl+V. The secret edit must refuse both Ctrl+V and the paste sent
    // next, so only the typed text ends up in it.
    SendCtrlV(name);
    SendCtrlV(secret);
    SendPaste(secret);
    TypeText(secret, L"typed");

    EXPECT_EQ(GetText(name), L"pasted");
    EXPECT_EQ(GetText(secret), L"typed");
    PressKey(name, VK_RETURN);  // the default button, OK
    ExpectExit(*fixture, IDOK);
    // The check box is never touched in this test, hence remember=0.
    EXPECT_EQ(Result(), L"name=pasted\nsecret=typed\nremember=0\n");
}

TEST_F(DialogScenario, ACommandWithTheButtonIdWorksLikeAPress)
{
    // The state is set directly, not by a click, so the result shows the program reads the box's
    // state when OK arrives as a bare command.
    SetCheckState(Control(dialog, IDC_FIXTURE_REMEMBER), BST_CHECKED);
    // A command with IDOK while both edits are still empty: both texts come out empty in the
    // result.
    SendCommand(dialog, IDOK);
    ExpectExit(*fixture, IDOK);
    EXPECT_EQ(Result(), L"name=\nsecret=\nremember=1\n");
}

}  // namespace
}  // namespace e2e::scenario
