// Message boxes: found by caption, text read, icon told apart, answered by button.
#include "fixture_scenario.h"

#include <ostream>

namespace e2e::scenario {
namespace {

// One parameter set: the icon and button words passed on the fixture's command line, the icon and
// buttons the box must then show, and the button pressed to answer it.
struct MessageBoxCase {
    const wchar_t* iconArgument;
    MessageBoxIcon icon;
    const wchar_t* buttonsArgument;
    std::vector<int> buttons;
    int answer;
};

// Lets gtest print a case readably, for example warning/ok answered 1 for IDOK.
std::ostream& operator<<(std::ostream& out, const MessageBoxCase& c)
{
    return out << WideToUtf8(c.iconArgument) << "/" << WideToUtf8(c.buttonsArgument) << " answered " << c.answer;
}

class MessageBoxScenario : public FixtureScenario, public ::testing::WithParamInterface<MessageBoxCase> {};

TEST_P(MessageBoxScenario, IsReadIdentifiedAndAnswered)
{
    const MessageBoxCase& c = GetParam();
    // Starts the fixture in message box mode with the case's icon word and button word.
    TargetProcess fixture = StartFixture({L"messagebox", ResultPath(), c.iconArgument, c.buttonsArgument});

    HWND box = WaitForMessageBox(fixture, L"Fixture question");
    ASSERT_TRUE(box) << WideToUtf8(DescribeWindows(fixture.Id()));
    EXPECT_EQ(WideToUtf8(MessageBoxText(box)), "ファイルを保存しますか？\nSecond line.");
    EXPECT_EQ(IdentifyMessageBoxIcon(box), c.icon);
    // Checks all five buttons both ways: those the case lists must be present and the others
    // absent, so an extra button fails as well.
    for (int button : {IDOK, IDCANCEL, IDYES, IDNO, IDRETRY}) {
        const bool expected = std::find(c.buttons.begin(), c.buttons.end(), button) != c.buttons.end();
        EXPECT_EQ(HasButton(box, button), expected) << "button " << button;
    }

    // The box's owner, the main window, is minimized and disabled behind it.
    HWND main = FindMainWindow(fixture.Id());
    ASSERT_TRUE(main);
    // The owner is found as the process's main window and must carry the fixture's main caption,
    // not the box's.
    EXPECT_EQ(WideToUtf8(CaptionOf(main)), WideToUtf8(kFixtureMainCaption));
    EXPECT_TRUE(IsMinimized(main));
    EXPECT_FALSE(IsEnabled(main));

    AnswerMessageBox(box, c.answer);
    EXPECT_TRUE(WaitForWindowToClose(box));
    // The fixture exits with the id of the answering button and writes that same id, with no
    // newline, as its result.
    ExpectExit(fixture, static_cast<DWORD>(c.answer));
    EXPECT_EQ(Result(), std::to_wstring(c.answer));
}

// The question/yesno case appears twice so that both answers are covered. Together the cases use
// each of the five icon kinds and each of the three button words.
INSTANTIATE_TEST_SUITE_P(
    IconsAndButtons, MessageBoxScenario,
    ::testing::Values(MessageBoxCase{L"warning", MessageBoxIcon::Warning, L"ok", {IDOK}, IDOK},
                      MessageBoxCase{L"question", MessageBoxIcon::Question, L"yesno", {IDYES, IDNO}, IDYES},
                      MessageBoxCase{L"question", MessageBoxIcon::Question, L"yesno", {IDYES, IDNO}, IDNO},
                      MessageBoxCase{L"error", MessageBoxIcon::Error, L"retrycancel", {IDRETRY, IDCANCEL}, IDRETRY},
                      MessageBoxCase{
                          L"information", MessageBoxIcon::Information, L"retrycancel", {IDRETRY, IDCANCEL}, IDCANCEL},
                      MessageBoxCase{L"none", MessageBoxIcon::None, L"ok", {IDOK}, IDOK}));

TEST_F(FixtureScenario, AnsweringWithAMissingButtonIsRefused)
{
    TargetProcess fixture = StartFixture({L"messagebox", ResultPath(), L"warning", L"ok"});
    HWND box = WaitForMessageBox(fixture, L"Fixture question");
    ASSERT_TRUE(box) << WideToUtf8(DescribeWindows(fixture.Id()));

    // Asking for a button the box lacks throws instead of doing nothing, and the box stays open,
    // so it can still be answered with OK afterwards.
    EXPECT_THROW(AnswerMessageBox(box, IDYES), std::runtime_error);

    AnswerMessageBox(box, IDOK);
    ExpectExit(fixture, IDOK);
}

}  // namespace
}  // namespace e2e::scenario
