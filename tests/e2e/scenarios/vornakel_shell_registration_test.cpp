// Every start makes the program reachable from the shell: the ".smk" file type's five
// values and the Send To shortcut point at the program file that ran last, so a
// program moved to another folder and started again is found there.
#include "shell_scenario_steps.h"

#include <shlobj.h>

namespace e2e::scenario {
namespace {

// Starts `program` without inputs and closes its welcome dialog with Esc.
void StartAndCloseWelcome(const std::wstring& program)
{
    TargetProcess vornakel = TargetProcess::Start(program, {});
    HWND welcome = WaitForDialog(vornakel, kWelcomeCaption);
    ASSERT_TRUE(welcome) << WideToUtf8(DescribeWindows(vornakel.Id()));
    PressKey(welcome, VK_ESCAPE);
    ExpectRunEndsWithExitCodeZero(vornakel);
}

void ExpectReachableAt(const std::wstring& program, const std::wstring& folder)
{
    EXPECT_EQ(WideToUtf8(ClassesDefault(L".smk")), "SmokeFile");
    EXPECT_EQ(WideToUtf8(ClassesDefault(L"SmokeFile")), "Vornakel 暗号復号");
    EXPECT_EQ(WideToUtf8(ClassesDefault(L"SmokeFile\\DefaultIcon")), WideToUtf8(program + L",0"));
    EXPECT_EQ(WideToUtf8(ClassesDefault(L"SmokeFile\\shell")), "open");
    EXPECT_EQ(WideToUtf8(ClassesDefault(L"SmokeFile\\shell\\open\\command")),
              WideToUtf8(L"\"" + program + L"\" \"%1\""));

    const shell_readback::Shortcut sendTo = shell_readback::LoadShortcut(shell_readback::ShortcutPath(CSIDL_SENDTO));
    ASSERT_TRUE(sendTo.loaded);
    EXPECT_EQ(WideToUtf8(sendTo.target), WideToUtf8(program));
    EXPECT_EQ(WideToUtf8(sendTo.arguments), "");
    EXPECT_EQ(WideToUtf8(sendTo.workingFolder), WideToUtf8(L"\"" + folder + L"\""));
    EXPECT_EQ(WideToUtf8(sendTo.description), "");
    EXPECT_EQ(sendTo.showCommand, SW_SHOWNORMAL);
}

TEST(ShellRegistrationScenario, MovedProgramRewritesTheFileTypeAndTheSendToShortcut)
{
    MappedDrive drive = MappedDrive::Create();
    const std::wstring first = CopyProgramTo(drive.Path(L"first"));
    StartAndCloseWelcome(first);
    ExpectReachableAt(first, drive.Path(L"first"));

    // The same program file in another folder, the first copy gone.
    const std::wstring second = CopyProgramTo(drive.Path(L"別の 場所"));
    ASSERT_TRUE(DeleteFileW(first.c_str()));
    StartAndCloseWelcome(second);
    ExpectReachableAt(second, drive.Path(L"別の 場所"));
}

}  // namespace
}  // namespace e2e::scenario
