// vornakel.exe started without inputs, with only the print switch (which makes it
// ignore any paths) or with an unknown switch: each start greets with the welcome
// dialog over the minimized, disabled main window, and Esc ends the run with exit
// code 0 and no desktop shortcut.
#include "shell_scenario_steps.h"

#include <shlobj.h>

namespace e2e::scenario {
namespace {

class StartupScenario : public ::testing::TestWithParam<std::vector<std::wstring>> {};

TEST_P(StartupScenario, ShowsTheWelcomeDialogAndEndsWithExitCodeZero)
{
    const std::wstring desktopShortcut = shell_readback::ShortcutPath(CSIDL_DESKTOPDIRECTORY);
    DeleteFileW(desktopShortcut.c_str());
    TargetProcess vornakel = StartVornakel(GetParam());

    HWND welcome = WaitForDialog(vornakel, kWelcomeCaption);
    ASSERT_TRUE(welcome) << WideToUtf8(DescribeWindows(vornakel.Id()));
    ExpectMainWindowBehindDialog(vornakel);
    EXPECT_EQ(GetCheckState(Control(welcome, IDC_WELCOME_SHORTCUT)), BST_CHECKED);
    if (GetParam().empty()) SaveMainWindowPicture(vornakel, L"vornakel_main_window.png");

    PressKey(welcome, VK_ESCAPE);
    ExpectRunEndsWithExitCodeZero(vornakel);
    EXPECT_FALSE(FileExists(desktopShortcut));
}

INSTANTIATE_TEST_SUITE_P(CommandLines, StartupScenario,
                         ::testing::Values(std::vector<std::wstring>{}, std::vector<std::wstring>{L"/p", L"a.txt"},
                                           std::vector<std::wstring>{L"/x"}));

}  // namespace
}  // namespace e2e::scenario
