// Every start makes the program reachable from the shell: the five values of the
// ".smk" and ".smkx" file types and the Send To shortcut point at the program file that ran last, so a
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
    // Both formats' containers: ".smk", and the sealed ".smkx" under a type of its own.
    for (const auto& [extension, type] : {std::pair{L".smk", L"SmokeFile"}, std::pair{L".smkx", L"SmokeFileX"}}) {
        SCOPED_TRACE(WideToUtf8(extension));
        const std::wstring typeName = type;
        EXPECT_EQ(ClassesDefault(extension), typeName);
        EXPECT_EQ(WideToUtf8(ClassesDefault(typeName)), "Vornakel 暗号復号");
        EXPECT_EQ(WideToUtf8(ClassesDefault(typeName + L"\\DefaultIcon")), WideToUtf8(program + L",0"));
        EXPECT_EQ(WideToUtf8(ClassesDefault(typeName + L"\\shell")), "open");
        EXPECT_EQ(WideToUtf8(ClassesDefault(typeName + L"\\shell\\open\\command")),
                  WideToUtf8(L"\"" + program + L"\" \"%1\""));
    }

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

// Explorer runs a program double-clicked inside a ZIP from a folder below the
// temporary folder, which it deletes later: such a start registers nothing, and the
// welcome dialog says to copy the program to a folder of its own first.
TEST(ShellRegistrationScenario, StartFromTheTemporaryFolderRegistersNothing)
{
    MappedDrive drive = MappedDrive::Create();
    const std::wstring lasting = CopyProgramTo(drive.Path(L"tools"));
    StartAndCloseWelcome(lasting);
    ExpectReachableAt(lasting, drive.Path(L"tools"));

    wchar_t reported[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, reported);
    wchar_t temp[MAX_PATH] = {};
    if (GetLongPathNameW(reported, temp, MAX_PATH) == 0) wcscpy_s(temp, reported);
    const std::wstring zipFolder = std::wstring(temp) + L"Temp1_vornakel.zip";
    const std::wstring passing = CopyProgramTo(zipFolder);

    TargetProcess vornakel = TargetProcess::Start(passing, {});
    HWND welcome = WaitForDialog(vornakel, kWelcomeCaption);
    ASSERT_TRUE(welcome) << WideToUtf8(DescribeWindows(vornakel.Id()));
    EXPECT_EQ(WideToUtf8(GetControlText(welcome, IDC_WELCOME_NOTE)),
              "【重要】\r\n　1.暗号キーは第三者に推測されにくいものにしてください。\r\n"
              "　2.本プログラムは専用のフォルダにコピーしてからお使いください。");
    EXPECT_EQ(GetCheckState(Control(welcome, IDC_WELCOME_SHORTCUT)), BST_UNCHECKED);
    EXPECT_FALSE(IsEnabled(Control(welcome, IDC_WELCOME_SHORTCUT)));
    SaveWindowPicture(welcome, PicturePath(L"welcome_from_temporary_folder.png"));
    PressKey(welcome, VK_ESCAPE);
    ExpectRunEndsWithExitCodeZero(vornakel);

    // Read from the registry and the Send To folder after the run: still the lasting copy.
    ExpectReachableAt(lasting, drive.Path(L"tools"));
    DeleteFileW(passing.c_str());
    DeleteFileW((zipFolder + L"\\Vornakel暗号復号について.txt").c_str());
    RemoveDirectoryW(zipFolder.c_str());
}

}  // namespace
}  // namespace e2e::scenario
