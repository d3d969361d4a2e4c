// The first start of the program by an ordinary account from a read-only
// "C:\Program Files\Vornakel": no read-me can be written beside the program, yet the
// welcome dialog greets, its read-me button shows the read-me in the program's own
// viewer, the file type and the Send To and desktop shortcuts are written, and the
// run ends with exit code 0.
#include "ordinary_user_steps.h"
#include "shell_scenario_steps.h"

#include <shlobj.h>

namespace e2e::scenario {
namespace {

// What earlier starts left in the account's shell, removed so that this start must
// write it.
void ForgetShellRegistration()
{
    for (const wchar_t* key : {L".smk", L"SmokeFile"}) shell_readback::RemoveTree(HKEY_CLASSES_ROOT, key);
    for (const int folder : {CSIDL_SENDTO, CSIDL_DESKTOPDIRECTORY})
        DeleteFileW(shell_readback::ShortcutPath(folder).c_str());
}

TEST(OrdinaryUserFirstStartScenario, GreetsAndShowsTheReadmeFromAReadOnlyProgramFolder)
{
    const std::wstring program = VornakelExe();
    ASSERT_EQ(WideToUtf8(program), WideToUtf8(std::wstring(kProgramFolder) + L"\\vornakel.exe"));
    ASSERT_TRUE(RefusesNewFiles(kProgramFolder));
    ASSERT_TRUE(RefusesNewFiles(L"C:\\"));
    // With no program for ".txt" the read-me button opens the program's own viewer.
    ASSERT_EQ(WideToUtf8(ClassesDefault(L".txt")), "<missing>");
    ForgetShellRegistration();

    TargetProcess vornakel = TargetProcess::Start(program, {});
    HWND welcome = WaitForDialog(vornakel, kWelcomeCaption);
    ASSERT_TRUE(welcome) << WideToUtf8(DescribeWindows(vornakel.Id()));
    EXPECT_FALSE(FileExists(std::wstring(kProgramFolder) + L"\\" + kReadmeName));
    EXPECT_EQ(WideToUtf8(GetControlText(welcome, IDC_WELCOME_THANKS)),
              "Vornakel 暗号復号をご利用いただきありがとうございます。");
    EXPECT_EQ(GetCheckState(Control(welcome, IDC_WELCOME_SHORTCUT)), BST_CHECKED);
    SaveWindowPicture(welcome, PicturePath(L"ordinary_user_welcome.png"));

    ClickButton(welcome, IDC_WELCOME_README);
    HWND viewer = WaitForDialog(vornakel, kReadmeViewerCaption);
    ASSERT_TRUE(viewer) << WideToUtf8(DescribeWindows(vornakel.Id()));
    const std::string shown = WideToUtf8(GetControlText(viewer, IDC_README_TEXT));
    EXPECT_EQ(shown.rfind("【Vornakel 暗号復号について】\r\n", 0), 0u) << shown.substr(0, 80);
    EXPECT_NE(shown.find("【その他】"), std::string::npos);
    SaveWindowPicture(viewer, PicturePath(L"ordinary_user_readme_viewer.png"));
    ClickButton(viewer, IDOK);
    ASSERT_TRUE(WaitForWindowToClose(viewer));

    ASSERT_TRUE(IsVisible(welcome));
    ClickButton(welcome, IDOK);
    ExpectRunEndsWithExitCodeZero(vornakel);

    EXPECT_EQ(WideToUtf8(ClassesDefault(L".smk")), "SmokeFile");
    EXPECT_EQ(WideToUtf8(ClassesDefault(L"SmokeFile\\shell\\open\\command")),
              WideToUtf8(L"\"" + program + L"\" \"%1\""));
    for (const int folder : {CSIDL_SENDTO, CSIDL_DESKTOPDIRECTORY}) {
        const shell_readback::Shortcut link = shell_readback::LoadShortcut(shell_readback::ShortcutPath(folder));
        ASSERT_TRUE(link.loaded) << WideToUtf8(shell_readback::ShortcutPath(folder));
        EXPECT_EQ(WideToUtf8(link.target), WideToUtf8(program));
    }
    EXPECT_FALSE(FileExists(std::wstring(kProgramFolder) + L"\\" + kReadmeName));
}

}  // namespace
}  // namespace e2e::scenario
