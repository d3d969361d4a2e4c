// vornakel.exe started without inputs, and with only the print switch (which makes it
// ignore any paths): both runs end by themselves with exit code 0. A run without
// inputs greets the user with the welcome dialog where the program has it: then the
// main window waits minimized and disabled behind it, and OK ends the run.
#include "vornakel_scenario.h"

namespace e2e::scenario {
namespace {

// The welcome dialog, or null once the program has ended without showing one.
HWND WelcomeDialogOrEnd(const TargetProcess& vornakel)
{
    return WaitForDialog(vornakel, kWelcomeCaption, kProcessTimeout);
}

class StartupScenario : public ::testing::TestWithParam<std::vector<std::wstring>> {};

TEST_P(StartupScenario, EndsWithExitCodeZero)
{
    TargetProcess vornakel = StartVornakel(GetParam());

    if (HWND welcome = WelcomeDialogOrEnd(vornakel)) {
        ExpectMainWindowBehindDialog(vornakel);
        SaveWindowPicture(welcome, PicturePath(L"vornakel_welcome.png"));
        SaveMainWindowPicture(vornakel, L"vornakel_main_window.png");
        // No desktop shortcut from a test run.
        ClickToCheckState(Control(welcome, IDC_WELCOME_SHORTCUT), false);
        ClickButton(welcome, IDOK);
    }
    ExpectRunEndsWithExitCodeZero(vornakel);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, StartupScenario,
                         ::testing::Values(std::vector<std::wstring>{}, std::vector<std::wstring>{L"/p"}));

}  // namespace
}  // namespace e2e::scenario
