// A first start without inputs, from a fresh folder: the read-me appears beside the
// program, the welcome dialog greets in its colours over the minimized, disabled main
// window, Enter opens the read-me (in the program's own viewer, or in the editor that
// ".txt" files open with), a read-me file that cannot be read gives way to the
// composed read-me in the own viewer, OK with the box ticked leaves a desktop
// shortcut, a cleared box or Esc leaves none, the about box opens from its command,
// and every run ends with exit code 0.
#include "shell_scenario_steps.h"

#include <shlobj.h>

namespace e2e::scenario {
namespace {

constexpr char kReadmeFirstHeading[] =
    "\x81yVornakel \x88\xc3\x8d\x86\x95\x9c\x8d\x86\x82\xc9\x82\xc2\x82\xa2\x82\xc4\x81z\r\n";

// A program copy in a folder of its own, and no desktop shortcut before or after.
class WelcomeScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_program = CopyProgramTo(m_drive.Path(L"ツール"));
        DeleteFileW(shell_readback::ShortcutPath(CSIDL_DESKTOPDIRECTORY).c_str());
    }
    void TearDown() override { DeleteFileW(shell_readback::ShortcutPath(CSIDL_DESKTOPDIRECTORY).c_str()); }

    // Starts the copy without inputs and waits for the welcome dialog.
    HWND StartAndWaitForWelcome(TargetProcess& vornakel)
    {
        HWND welcome = WaitForDialog(vornakel, kWelcomeCaption);
        if (welcome == nullptr) ADD_FAILURE() << WideToUtf8(DescribeWindows(vornakel.Id()));
        return welcome;
    }

    MappedDrive m_drive = MappedDrive::Create();
    std::wstring m_program;
};

TEST_F(WelcomeScenario, GreetsInItsColoursAndEnterOpensTheReadmeInTheOwnViewer)
{
    TargetProcess vornakel = TargetProcess::Start(m_program, {});
    HWND welcome = StartAndWaitForWelcome(vornakel);
    ASSERT_TRUE(welcome);

    // Start-up wrote the read-me beside the program before the main window existed.
    const std::string readme = ReadFileBytes(m_drive.Path(L"ツール\\Vornakel暗号復号について.txt"));
    EXPECT_EQ(readme.substr(0, sizeof(kReadmeFirstHeading) - 1), kReadmeFirstHeading);

    ExpectMainWindowBehindDialog(vornakel);
    ExpectCentredOnWorkArea(welcome, FindMainWindow(vornakel.Id()));
    EXPECT_EQ(WideToUtf8(GetControlText(welcome, IDC_WELCOME_THANKS)),
              "Vornakel 暗号復号をご利用いただきありがとうございます。");
    EXPECT_EQ(WideToUtf8(GetControlText(welcome, IDC_WELCOME_README)), "「Vornakel 暗号復号について」を読む");
    EXPECT_EQ(WideToUtf8(GetControlText(welcome, IDC_WELCOME_NOTE)),
              "【重要】\r\n　1.暗号キーは第三者に推測されにくいものにしてください。");
    EXPECT_EQ(WideToUtf8(GetControlText(welcome, IDC_WELCOME_SEND_TO)),
              "Windows 11 では、Shift キーを押しながら右クリックするか、右クリックのメニューの"
              "「その他のオプションを確認」を選ぶと「送る」が表示されます。");
    EXPECT_EQ(GetCheckState(Control(welcome, IDC_WELCOME_SHORTCUT)), BST_CHECKED);
    EXPECT_FALSE(IsVisible(Control(welcome, IDCANCEL)));

    const Image picture = CaptureWindowWhenSettled(welcome);
    SavePng(picture, PicturePath(L"vornakel_welcome.png"));
    RECT thanks{};
    GetWindowRect(Control(welcome, IDC_WELCOME_THANKS), &thanks);
    RECT note{};
    GetWindowRect(Control(welcome, IDC_WELCOME_NOTE), &note);
    EXPECT_TRUE(HasPixelNear(picture, welcome, thanks, Rgb(0, 0, 192))) << "thanks in dark blue";
    EXPECT_FALSE(HasPixelNear(picture, welcome, thanks, Rgb(192, 0, 0)));
    EXPECT_TRUE(HasPixelNear(picture, welcome, note, Rgb(192, 0, 0))) << "note in dark red";
    EXPECT_FALSE(HasPixelNear(picture, welcome, note, Rgb(0, 0, 192)));

    // The prefix knows no program for ".txt": Enter (the read-me button is the
    // default) opens the program's own viewer over the welcome dialog.
    PressKey(welcome, VK_RETURN);
    HWND viewer = WaitForDialog(vornakel, kReadmeViewerCaption);
    ASSERT_TRUE(viewer) << WideToUtf8(DescribeWindows(vornakel.Id()));
    const std::string shown = WideToUtf8(GetControlText(viewer, IDC_README_TEXT));
    EXPECT_EQ(shown.rfind("【Vornakel 暗号復号について】\r\n", 0), 0u) << shown.substr(0, 80);
    EXPECT_NE(shown.find("【その他】"), std::string::npos);
    ExpectCentredOnWorkArea(viewer, FindMainWindow(vornakel.Id()));
    SaveWindowPicture(viewer, PicturePath(L"vornakel_readme_viewer.png"));
    ClickButton(viewer, IDOK);
    ASSERT_TRUE(WaitForWindowToClose(viewer));

    // The welcome dialog stays until the user closes it; Esc leaves no shortcut.
    EXPECT_TRUE(IsVisible(welcome));
    PressKey(welcome, VK_ESCAPE);
    ExpectRunEndsWithExitCodeZero(vornakel);
    EXPECT_FALSE(FileExists(shell_readback::ShortcutPath(CSIDL_DESKTOPDIRECTORY)));
}

// No read-me file to read: a folder took its name before the first start (so none was
// written), or the file went away after the start, as beside a program whose folder
// refused it. Even where ".txt" files open with an editor, Enter shows the read-me the
// program composes in its own viewer, and the welcome stays.
TEST_F(WelcomeScenario, EnterShowsTheComposedReadmeInTheOwnViewerWhenTheFileCannotBeRead)
{
    TextFilesOpenWithEditor association;
    for (const bool folderInItsPlace : {true, false}) {
        SCOPED_TRACE(folderInItsPlace ? "a folder in its place" : "gone after the start");
        const std::wstring readme = m_drive.Path(std::wstring(L"ツール\\") + kReadmeName);
        if (folderInItsPlace) CreateFolders(readme);
        TargetProcess vornakel = TargetProcess::Start(m_program, {});
        HWND welcome = StartAndWaitForWelcome(vornakel);
        ASSERT_TRUE(welcome);
        if (folderInItsPlace) {
            EXPECT_TRUE(FolderExists(readme)) << "start-up leaves what has the read-me's name";
        } else {
            ASSERT_TRUE(FileExists(readme));
            ASSERT_TRUE(DeleteFileW(readme.c_str()));
        }

        PressKey(welcome, VK_RETURN);
        HWND viewer = WaitForDialog(vornakel, kReadmeViewerCaption);
        ASSERT_TRUE(viewer) << WideToUtf8(DescribeWindows(vornakel.Id()));
        const std::string shown = WideToUtf8(GetControlText(viewer, IDC_README_TEXT));
        EXPECT_EQ(shown.rfind("【Vornakel 暗号復号について】\r\n", 0), 0u) << shown.substr(0, 80);
        EXPECT_NE(shown.find("プログラムのフォルダに書き込めないとき"), std::string::npos);
        EXPECT_NE(shown.find("【その他】"), std::string::npos);
        if (!folderInItsPlace) SaveWindowPicture(viewer, PicturePath(L"vornakel_readme_viewer_composed.png"));
        ClickButton(viewer, IDOK);
        ASSERT_TRUE(WaitForWindowToClose(viewer));

        EXPECT_TRUE(IsVisible(welcome));
        PressKey(welcome, VK_ESCAPE);
        ExpectRunEndsWithExitCodeZero(vornakel);
        if (folderInItsPlace) RemoveDirectoryW(readme.c_str());
    }
}

TEST_F(WelcomeScenario, EnterOpensTheReadmeWithTheEditorOfTextFiles)
{
    TextFilesOpenWithEditor association;
    TargetProcess vornakel = TargetProcess::Start(m_program, {});
    HWND welcome = StartAndWaitForWelcome(vornakel);
    ASSERT_TRUE(welcome);

    PressKey(welcome, VK_RETURN);
    HWND editor = WaitForForeignWindow(vornakel, L"Vornakel暗号復号について");
    ASSERT_TRUE(editor) << "no program showed the read-me";
    EXPECT_FALSE(FindTopLevelWindow(vornakel.Id(), kDialogClass, kReadmeViewerCaption));
    PostMessageW(editor, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitForWindowToClose(editor));

    EXPECT_TRUE(IsVisible(welcome));
    ClickToCheckState(Control(welcome, IDC_WELCOME_SHORTCUT), false);
    ClickButton(welcome, IDOK);
    ExpectRunEndsWithExitCodeZero(vornakel);
}

struct ShortcutCase {
    const char* what;
    bool clearBox;
    bool pressEscape;
    bool shortcut;
};

class WelcomeShortcutScenario : public WelcomeScenario, public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(WelcomeShortcutScenario, OnlyOkWithTheBoxTickedLeavesTheDesktopShortcut)
{
    const ShortcutCase& c = GetParam();
    TargetProcess vornakel = TargetProcess::Start(m_program, {});
    HWND welcome = StartAndWaitForWelcome(vornakel);
    ASSERT_TRUE(welcome);
    if (c.clearBox) ClickToCheckState(Control(welcome, IDC_WELCOME_SHORTCUT), false);
    if (c.pressEscape) {
        PressKey(welcome, VK_ESCAPE);
    } else {
        ClickButton(welcome, IDOK);
    }
    ExpectRunEndsWithExitCodeZero(vornakel);

    const std::wstring shortcut = shell_readback::ShortcutPath(CSIDL_DESKTOPDIRECTORY);
    ASSERT_EQ(FileExists(shortcut), c.shortcut);
    if (!c.shortcut) return;
    const shell_readback::Shortcut link = shell_readback::LoadShortcut(shortcut);
    ASSERT_TRUE(link.loaded);
    EXPECT_EQ(WideToUtf8(link.target), WideToUtf8(m_program));
    EXPECT_EQ(WideToUtf8(link.arguments), "");
    EXPECT_EQ(WideToUtf8(link.workingFolder), WideToUtf8(L"\"" + m_drive.Path(L"ツール") + L"\""));
    EXPECT_EQ(WideToUtf8(link.description), "ファイルやフォルダをドラッグアンドドロップしてください");
    EXPECT_EQ(link.showCommand, SW_SHOWNORMAL);
}

INSTANTIATE_TEST_SUITE_P(Choices, WelcomeShortcutScenario,
                         ::testing::Values(ShortcutCase{"OK, box ticked", false, false, true},
                                           ShortcutCase{"OK, box cleared", true, false, false},
                                           ShortcutCase{"Esc", false, true, false}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(WelcomeScenario, AboutBoxOpensFromItsCommand)
{
    TargetProcess vornakel = TargetProcess::Start(m_program, {});
    HWND welcome = StartAndWaitForWelcome(vornakel);
    ASSERT_TRUE(welcome);
    HWND main = FindMainWindow(vornakel.Id());
    ASSERT_TRUE(main);

    HWND about = OpenAboutBox(vornakel);
    ASSERT_TRUE(about) << WideToUtf8(DescribeWindows(vornakel.Id()));
    bool versionShown = false;
    for (HWND child : DescendantWindows(about)) {
        if (GetText(child) == L"Vornakel 暗号復号 Version 1.03") versionShown = true;
    }
    EXPECT_TRUE(versionShown);
    ExpectCentredOnWorkArea(about, main);
    SaveWindowPicture(about, PicturePath(L"vornakel_about.png"));
    ClickButton(about, IDOK);
    ASSERT_TRUE(WaitForWindowToClose(about));

    PressKey(welcome, VK_ESCAPE);
    ExpectRunEndsWithExitCodeZero(vornakel);
}

}  // namespace
}  // namespace e2e::scenario
