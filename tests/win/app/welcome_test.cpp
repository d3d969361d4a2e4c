// The welcome dialog and the about box in the test process: texts, colours, the
// ticked check box, OK with and without the desktop shortcut, Esc, Enter opening the
// read-me (the composed one when the file cannot be read), a first start from a
// program folder that refuses the read-me, and the about box from its command.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/init_dlg.h"
#include "dialogs/note_colours.h"
#include "state/job_state.h"
#include "app/readme_text.h"
#include "app/startup.h"
#include "app/vornakel_app.h"
#include "os/file_fault_seam.h"
#include "framework/frame_wnd.h"
#include "platform_seams_fixture.h"
#include "resources/resource_ids.h"
#include "scratch_folder.h"
#include "shell_readback.h"
#include "ui_test_helpers.h"

namespace {

using test_support::ScratchFolder;

constexpr wchar_t kWelcomeCaption[] = L"ようこそ";
constexpr wchar_t kViewerCaption[] = L"Vornakel 暗号復号について";

// The text colour a dialog sets for one of its controls when asked to paint it.
COLORREF TextColourOf(HWND dialog, int controlId)
{
    HWND control = GetDlgItem(dialog, controlId);
    HDC dc = GetDC(control);
    SetTextColor(dc, RGB(1, 2, 3));
    SendMessageW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
    const COLORREF colour = GetTextColor(dc);
    ReleaseDC(control, dc);
    return colour;
}

class WelcomeTest : public PlatformSeamsTest {
protected:
    void SetUp() override
    {
        PlatformSeamsTest::SetUp();
        ASSERT_TRUE(app::CreateJobState());
        app::FillPathsAndTexts();
        wcscpy_s(theJobState->ModulePath, L"C:\\Tools\\vornakel.exe");
        m_desktopShortcut = shell_readback::ShortcutPath(CSIDL_DESKTOPDIRECTORY);
        DeleteFileW(m_desktopShortcut.c_str());
    }
    void TearDown() override
    {
        DeleteFileW(m_desktopShortcut.c_str());
        m_app.reset();
        DrainQuitMessage();
        PlatformSeamsTest::TearDown();
    }

    std::wstring m_desktopShortcut;
    std::unique_ptr<CVornakelApp> m_app;
};

TEST_F(WelcomeTest, ShowsItsTextsInTheirColoursWithTheBoxTicked)
{
    CInitDlg welcome;
    const INT_PTR result = RunModal(
        [&] { return welcome.DoModal(); },
        [&](HWND dialog) {
            EXPECT_EQ(WindowText(dialog), kWelcomeCaption);
            EXPECT_EQ(GetWindowLongPtrW(dialog, GWL_STYLE) & WS_SYSMENU, 0) << "no close box";
            EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_WELCOME_THANKS)),
                      L"Vornakel 暗号復号をご利用いただきありがとうございます。");
            EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_WELCOME_README)), L"「Vornakel 暗号復号について」を読む");
            EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_WELCOME_NOTE)),
                      L"【重要】\r\n　1.暗号キーは第三者に推測されにくいものにしてください。");
            // Windows 11 hides Send To one menu deeper.
            EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_WELCOME_SEND_TO)),
                      L"Windows 11 では、Shift キーを押しながら右クリックするか、右クリックのメニューの"
                      L"「その他のオプションを確認」を選ぶと「送る」が表示されます。");
            EXPECT_EQ(SendMessageW(GetDlgItem(dialog, IDC_WELCOME_SHORTCUT), BM_GETCHECK, 0, 0), BST_CHECKED);
            EXPECT_EQ(welcome.CreateDesktopShortcut, 1);
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDCANCEL)));
            // Enter presses the read-me button, not OK.
            EXPECT_EQ(LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0)), IDC_WELCOME_README);

            EXPECT_EQ(TextColourOf(dialog, IDC_WELCOME_THANKS), RGB(0, 0, 192));
            EXPECT_EQ(TextColourOf(dialog, IDC_WELCOME_NOTE), RGB(192, 0, 0));
            for (const int plain : {IDC_WELCOME_SEND_TO, IDC_WELCOME_SHORTCUT}) {
                const COLORREF other = TextColourOf(dialog, plain);
                EXPECT_NE(other, RGB(0, 0, 192)) << plain;
                EXPECT_NE(other, RGB(192, 0, 0)) << plain;
            }
            SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(WelcomeTest, FromTheTemporaryFolderSaysToCopyTheProgramAndMakesNoShortcut)
{
    // A program Explorer runs out of a ZIP lies below the temporary folder.
    const std::wstring program = std::wstring(theJobState->TempFolder) + L"\\Temp1_vornakel.zip\\vornakel.exe";
    wcscpy_s(theJobState->ModulePath, program.c_str());
    CInitDlg welcome;
    const INT_PTR result =
        RunModal([&] { return welcome.DoModal(); },
                 [&](HWND dialog) {
                     EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_WELCOME_NOTE)),
                               L"【重要】\r\n　1.暗号キーは第三者に推測されにくいものにしてください。"
                               L"\r\n　2.本プログラムは専用のフォルダにコピーしてからお使いください。");
                     HWND box = GetDlgItem(dialog, IDC_WELCOME_SHORTCUT);
                     EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
                     EXPECT_FALSE(IsWindowEnabled(box));
                     SendMessageW(dialog, WM_COMMAND, IDOK, 0);
                 });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(welcome.CreateDesktopShortcut, 0);
    EXPECT_FALSE(ScratchFolder::Exists(m_desktopShortcut));
}

// In a high-contrast theme (which Wine cannot show: the query is replaced) the two
// notes take the system's text colour instead of their fixed blue and red.
TEST_F(WelcomeTest, HighContrastGivesTheNotesTheSystemsTextColour)
{
    const dialogs::HighContrastQuery previous = dialogs::ReplaceHighContrastQuery([] { return true; });
    CInitDlg welcome;
    COLORREF thanks = 0;
    COLORREF note = 0;
    RunModal([&] { return welcome.DoModal(); },
             [&](HWND dialog) {
                 thanks = TextColourOf(dialog, IDC_WELCOME_THANKS);
                 note = TextColourOf(dialog, IDC_WELCOME_NOTE);
                 SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
             });
    dialogs::ReplaceHighContrastQuery(previous);
    EXPECT_EQ(thanks, GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(note, GetSysColor(COLOR_WINDOWTEXT));
}

TEST_F(WelcomeTest, OnlyOkWithTheBoxTickedMakesTheDesktopShortcut)
{
    struct Case {
        const char* what;
        bool clearBox;
        int button;
        bool shortcut;
    };
    const Case cases[] = {
        {"OK, box ticked", false, IDOK, true},
        {"OK, box cleared", true, IDOK, false},
        {"Esc", false, IDCANCEL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileW(m_desktopShortcut.c_str());
        CInitDlg welcome;
        const INT_PTR result = RunModal([&] { return welcome.DoModal(); },
                                        [&](HWND dialog) {
                                            if (c.clearBox)
                                                SendMessageW(GetDlgItem(dialog, IDC_WELCOME_SHORTCUT), BM_CLICK, 0, 0);
                                            SendMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(c.button), 0);
                                        });
        EXPECT_EQ(result, c.button);
        EXPECT_EQ(welcome.CreateDesktopShortcut, c.clearBox ? 0 : 1);
        EXPECT_EQ(ScratchFolder::Exists(m_desktopShortcut), c.shortcut);
        if (c.shortcut) {
            const shell_readback::Shortcut shortcut = shell_readback::LoadShortcut(m_desktopShortcut);
            ASSERT_TRUE(shortcut.loaded);
            EXPECT_EQ(shortcut.target, L"C:\\Tools\\vornakel.exe");
            EXPECT_EQ(shortcut.workingFolder, L"\"C:\\Tools\"");
            EXPECT_EQ(shortcut.arguments, L"");
            EXPECT_EQ(shortcut.description, L"ファイルやフォルダをドラッグアンドドロップしてください");
            EXPECT_EQ(shortcut.showCommand, SW_SHOWNORMAL);
        }
    }
}

// The whole text of a control, however long (the read-me is longer than WindowText reads).
std::wstring WholeText(HWND control)
{
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Steps of the Enter scenario, driven by a timer inside the dialogs' own loops.
struct EnterScenario {
    int stage = 0;  // 0: press Enter, 1: wait for the viewer, 2: viewer closed, 3: done
    std::wstring viewerText;
    HWND viewerOwner = nullptr;
    HWND welcome = nullptr;
    WPARAM closeWelcomeWith = IDCANCEL;  // the welcome dialog's button after the read-me
};
EnterScenario theEnterScenario;

void CALLBACK StepEnterScenario(HWND, UINT, UINT_PTR, DWORD)
{
    EnterScenario& s = theEnterScenario;
    if (s.stage == 0) {
        s.welcome = FindThreadDialog(kWelcomeCaption);
        if (s.welcome == nullptr) return;
        s.stage = 1;
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
    } else if (s.stage == 1) {
        HWND viewer = FindThreadDialog(kViewerCaption);
        if (viewer == nullptr) return;
        s.stage = 2;
        s.viewerOwner = GetWindow(viewer, GW_OWNER);
        s.viewerText = WholeText(GetDlgItem(viewer, IDC_README_TEXT));
        PostMessageW(viewer, WM_COMMAND, IDOK, 0);
    } else if (s.stage == 2 && FindThreadDialog(kViewerCaption) == nullptr) {
        // The welcome dialog is still open after the read-me.
        if (FindThreadDialog(kWelcomeCaption) == nullptr) return;
        s.stage = 3;
        PostMessageW(s.welcome, WM_COMMAND, s.closeWelcomeWith, 0);
    }
}

// The welcome dialog with the Enter scenario; the dialog's result.
INT_PTR RunEnterScenario()
{
    theEnterScenario = EnterScenario{};
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, &StepEnterScenario);
    CInitDlg welcome;
    const INT_PTR result = welcome.DoModal();
    KillTimer(nullptr, timer);
    return result;
}

TEST_F(WelcomeTest, EnterOpensTheReadmeInTheOwnViewerWhenNoProgramOpensItAndTheWelcomeStays)
{
    ScratchFolder folder;
    // An extension no program is associated with.
    const std::wstring readme = folder.WriteFile(L"readme.vknoassociation", "first line\r\n");
    wcscpy_s(theJobState->ReadmePath, readme.c_str());
    EXPECT_EQ(RunEnterScenario(), IDCANCEL);
    EXPECT_EQ(theEnterScenario.stage, 3);
    EXPECT_EQ(theEnterScenario.viewerText, L"first line\r\n");
    EXPECT_EQ(theEnterScenario.viewerOwner, theEnterScenario.welcome);
    EXPECT_STREQ(theJobState->ReadmeViewerPath, L"");
}

TEST_F(WelcomeTest, EnterShowsTheComposedReadmeInTheOwnViewerWhenTheFileCannotBeRead)
{
    enum class Kind { Missing, Folder, HeldOpen };
    struct Case {
        const char* what;
        Kind kind;
    };
    const Case cases[] = {
        {"missing, as beside a program in a folder that refused it", Kind::Missing},
        {"a folder in its place", Kind::Folder},
        {"held by another program that shares nothing", Kind::HeldOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        // A batch file always has a program (it opens itself), so only the file's
        // state keeps it from being handed over.
        const std::wstring readme = folder / L"readme.bat";
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.kind == Kind::Folder) {
            ASSERT_TRUE(CreateDirectoryW(readme.c_str(), nullptr));
        }
        if (c.kind == Kind::HeldOpen) {
            held = CreateFileW(readme.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }
        wcscpy_s(theJobState->ReadmePath, readme.c_str());
        EXPECT_EQ(RunEnterScenario(), IDCANCEL);
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        EXPECT_EQ(theEnterScenario.stage, 3);
        EXPECT_EQ(theEnterScenario.viewerText, app::ReadmeText());
        EXPECT_EQ(theEnterScenario.viewerOwner, theEnterScenario.welcome);
        EXPECT_STREQ(theJobState->ReadmeViewerPath, L"") << "no program was looked for";
        EXPECT_STREQ(theJobState->ReadmeCommandLine, L"");
    }
}

// A first start from a program folder that refuses the read-me (C:\Program Files for
// a standard user): start-up goes on, the file type and the Send To shortcut are
// written, the welcome greets, its read-me button shows the composed read-me, and OK
// makes the desktop shortcut.
TEST_F(WelcomeTest, FirstStartFromAFolderThatRefusesTheReadmeStillGreetsWithTheReadme)
{
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    const std::wstring programPath = program;
    const std::wstring readme = programPath.substr(0, programPath.rfind(L'\\') + 1) + app::kReadmeFileName;
    DeleteFileW(readme.c_str());
    const std::wstring sendTo = shell_readback::ShortcutPath(CSIDL_SENDTO);
    DeleteFileW(sendTo.c_str());
    state::FreeJobState();  // start-up makes its own

    os::FaultGuard guard;
    guard.Add(os::Fault::Fail(os::Op::Create, ERROR_ACCESS_DENIED).ForPath(app::kReadmeFileName));
    m_app = std::make_unique<CVornakelApp>();
    m_app->m_commandLine = L"vornakel.exe";
    ASSERT_TRUE(m_app->InitInstance());
    EXPECT_EQ(guard.TimesFired(0), 1) << "the read-me was refused";
    EXPECT_FALSE(ScratchFolder::Exists(readme));
    EXPECT_EQ(shell_readback::Default(HKEY_CLASSES_ROOT, L"SmokeFile\\shell\\open\\command"),
              L"\"" + programPath + L"\" \"%1\"");
    const shell_readback::Shortcut sendToLink = shell_readback::LoadShortcut(sendTo);
    EXPECT_TRUE(sendToLink.loaded);
    EXPECT_EQ(sendToLink.target, programPath);

    theEnterScenario = EnterScenario{};
    theEnterScenario.closeWelcomeWith = IDOK;  // the box stays ticked
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, &StepEnterScenario);
    const bool ended = PumpUntil([] { return !record().exitCodes.empty(); }, std::chrono::seconds(30));
    KillTimer(nullptr, timer);
    ASSERT_TRUE(ended);
    EXPECT_EQ(theEnterScenario.stage, 3);
    EXPECT_EQ(theEnterScenario.viewerText, app::ReadmeText());
    EXPECT_EQ(record().exitCodes, std::vector<UINT>{0});
    EXPECT_TRUE(record().messages.empty());
    EXPECT_FALSE(ScratchFolder::Exists(readme));
    const shell_readback::Shortcut desktopLink = shell_readback::LoadShortcut(m_desktopShortcut);
    EXPECT_TRUE(desktopLink.loaded);
    EXPECT_EQ(desktopLink.target, programPath);
    DeleteFileW(sendTo.c_str());
}

TEST(ReadmeCommandLine, QuotesViewerAndReadmeOrTheReadmeAlone)
{
    EXPECT_EQ(app::ReadmeCommandLine(L"C:\\A\\read me.txt", L"C:\\Windows\\notepad.exe", 1024),
              L"\"C:\\Windows\\notepad.exe\" \"C:\\A\\read me.txt\"");
    EXPECT_EQ(app::ReadmeCommandLine(L"C:\\A\\open.cmd", L"c:\\a\\OPEN.CMD", 1024), L"\"C:\\A\\open.cmd\"");
    // The 36 characters of the full command line need a capacity of 37.
    EXPECT_EQ(app::ReadmeCommandLine(L"C:\\A\\read me.txt", L"C:\\B\\viewer.exe", 34), L"");
    EXPECT_EQ(app::ReadmeCommandLine(L"C:\\A\\read me.txt", L"C:\\B\\viewer.exe", 37).size(), 36u);
}

TEST_F(WelcomeTest, AboutBoxOpensFromItsCommand)
{
    m_app = std::make_unique<CVornakelApp>();
    m_app->m_commandLine = L"vornakel.exe";
    ASSERT_TRUE(m_app->InitInstance());
    DropRunMessage();  // the run itself is not part of this test
    auto* frame = dynamic_cast<CFrameWnd*>(m_app->m_mainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->HasCommandHandler(ID_APP_ABOUT));
    EXPECT_TRUE(frame->HasCommandHandler(ID_FILE_NEW));
    EXPECT_TRUE(frame->HasCommandHandler(ID_FILE_OPEN));

    bool shown = false;
    HWND owner = nullptr;
    std::wstring caption;
    bool hasVersionText = false;
    RunModal([&] { return frame->Send(WM_COMMAND, ID_APP_ABOUT, 0); },
             [&](HWND dialog) {
                 caption = WindowText(dialog);
                 owner = GetWindow(dialog, GW_OWNER);
                 for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
                      child = GetWindow(child, GW_HWNDNEXT)) {
                     if (WindowText(child) == L"Vornakel 暗号復号 Version 1.03") hasVersionText = true;
                 }
                 SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
             },
             &shown);
    EXPECT_TRUE(shown);
    EXPECT_EQ(caption, L"バージョン情報");
    EXPECT_TRUE(hasVersionText);
    EXPECT_EQ(owner, frame->m_hWnd);
}

}  // namespace
