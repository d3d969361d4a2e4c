// A whole start-up in the test process: the minimized main window with its caption,
// list, toolbar, status bar and disabled commands, and the one run that WM_RUNJOBS
// starts, which ends the process (here: records the end) with exit code 0.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "state/job_state.h"
#include "app/vornakel_app.h"
#include "app/vornakel_view.h"
#include "framework/dpi_layout.h"
#include "framework/frame_wnd.h"
#include "framework/string_array.h"
#include "platform_seams_fixture.h"
#include "resources/resource_ids.h"
#include "ui_test_helpers.h"

namespace {

// Each test builds its own application through Start. TearDown destroys it, then drains the quit
// message, then runs the base fixture's teardown.
class MainWindowTest : public PlatformSeamsTest {
protected:
    void TearDown() override
    {
        // The application is destroyed before draining, so a quit message posted while it ends is
        // also removed before the next test.
        m_app.reset();
        DrainQuitMessage();
        PlatformSeamsTest::TearDown();
    }

    // Start-up with `commandLine` as the process's command line.
    CFrameWnd* Start(const wchar_t* commandLine)
    {
        m_app = std::make_unique<CVornakelApp>();
        m_app->m_commandLine = commandLine;
        // Returns null both when start-up fails and when the main window is not a CFrameWnd, which
        // is why each test asserts on the result.
        if (!m_app->InitInstance()) return nullptr;
        return dynamic_cast<CFrameWnd*>(m_app->m_mainWnd);
    }

    // A run counts as ended once the fixture's record holds an exit code.
    bool RunEnded() { return !record().exitCodes.empty(); }

    std::unique_ptr<CVornakelApp> m_app;
};

TEST_F(MainWindowTest, MainWindowIsMinimizedWithTheDocumentTitleInItsCaption)
{
    CFrameWnd* frame = Start(L"vornakel.exe a.txt");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(IsIconic(frame->m_hWnd));
    EXPECT_EQ(WindowText(frame->m_hWnd), L"Vornakel - 暗号復号");
    // The main window does not accept dropped files.
    EXPECT_EQ(GetWindowLongPtrW(frame->m_hWnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);

    HWND list = frame->GetActiveView()->m_hWnd;
    EXPECT_EQ(ClassName(list), L"SysListView32");
    EXPECT_EQ(GetParent(list), frame->m_hWnd);
    // The list starts empty, while the one path from the command line is already held in the job
    // state.
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_EQ(theJobState->InputPaths->Count(), 1);
}

namespace {

// Reads the width of the colour bitmap, or of the mask when the icon has no colour bitmap.
// GetIconInfo returns bitmaps that the caller must delete, which is done here. The result is 0 for
// a null icon or a failed call.
int IconWidth(HICON icon)
{
    ICONINFO info{};
    if (icon == nullptr || !GetIconInfo(icon, &info)) return 0;
    BITMAP bitmap{};
    GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
    return static_cast<int>(bitmap.bmWidth);
}

HICON WindowIcon(HWND window, WPARAM which)
{
    // WM_GETICON returns the icon handle as its result, or null when there is none.
    return reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, which, 0));
}

}  // namespace

// The caption's small icon and the large one (Alt+Tab, taskbar) are each the icon's
// own image of their size, not one image shrunk for the other.
TEST_F(MainWindowTest, SmallAndLargeIconsAreSeparateImagesOfTheirSizes)
{
    CFrameWnd* frame = Start(L"vornakel.exe a.txt");
    ASSERT_NE(frame, nullptr);
    const auto large = reinterpret_cast<HICON>(SendMessageW(frame->m_hWnd, WM_GETICON, ICON_BIG, 0));
    const auto little = reinterpret_cast<HICON>(SendMessageW(frame->m_hWnd, WM_GETICON, ICON_SMALL, 0));
    ASSERT_NE(large, nullptr);
    ASSERT_NE(little, nullptr);
    // Different handles and widths equal to the two system metrics together show that the two
    // icons are separate images.
    EXPECT_NE(large, little);
    EXPECT_EQ(IconWidth(large), GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(IconWidth(little), GetSystemMetrics(SM_CXSMICON));
}

// Moved to a monitor of another scale (Wine has one scale and sends no such message:
// the test sends it as the system would), the frame takes both icons again at the
// new scale, and the size the system proposes while it is not minimized.
TEST_F(MainWindowTest, ANewScaleGivesIconsOfThatScaleAndTheProposedSize)
{
    CFrameWnd* frame = Start(L"vornakel.exe a.txt");
    ASSERT_NE(frame, nullptr);
    HWND window = frame->m_hWnd;
    RECT suggested{100, 100, 700, 550};
    // 144 is 1.5 times 96, so the expected widths are 32 * 1.5 = 48 and 16 * 1.5 = 24; back at 96
    // below, they are 32 and 16.
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(IconWidth(WindowIcon(window, ICON_BIG)), 48);
    EXPECT_EQ(IconWidth(WindowIcon(window, ICON_SMALL)), 24);
    EXPECT_TRUE(IsIconic(window)) << "a minimized frame stays minimized";

    ShowWindow(window, SW_RESTORE);
    suggested = {50, 60, 450, 360};
    // Once restored, the frame takes the proposed rectangle: (50, 60) to (450, 360) is 400 by 300.
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(IconWidth(WindowIcon(window, ICON_BIG)), 32);
    EXPECT_EQ(IconWidth(WindowIcon(window, ICON_SMALL)), 16);
    RECT now{};
    GetWindowRect(window, &now);
    EXPECT_EQ(now.left, 50);
    EXPECT_EQ(now.top, 60);
    EXPECT_EQ(now.right - now.left, 400);
    EXPECT_EQ(now.bottom - now.top, 300);
}

TEST_F(MainWindowTest, CommandsWithoutHandlerAreDisabledOnMenuAndToolbar)
{
    CFrameWnd* frame = Start(L"vornakel.exe");
    ASSERT_NE(frame, nullptr);

    HWND toolBar = frame->GetDlgItem(IDW_TOOLBAR);
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(SendMessageW(toolBar, TB_BUTTONCOUNT, 0, 0), 4);  // two buttons, a separator, one button
    EXPECT_TRUE(SendMessageW(toolBar, TB_ISBUTTONENABLED, ID_LIST_CLEAR, 0) == 0);
    EXPECT_TRUE(SendMessageW(toolBar, TB_ISBUTTONENABLED, ID_FILE_ENCRYPT, 0) == 0);
    EXPECT_NE(GetWindowLongPtrW(toolBar, GWL_STYLE) & TBSTYLE_FLAT, 0);
    EXPECT_NE(SendMessageW(toolBar, TB_GETTOOLTIPS, 0, 0), 0);

    HMENU fileMenu = GetSubMenu(GetMenu(frame->m_hWnd), 0);
    HMENU viewMenu = GetSubMenu(GetMenu(frame->m_hWnd), 1);
    // Sending WM_INITMENUPOPUP lets the frame update the state of each popup before it is read.
    // The low word is the popup's index; FALSE in the high word says it is not the system menu.
    frame->Send(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(fileMenu), MAKELPARAM(0, FALSE));
    frame->Send(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(viewMenu), MAKELPARAM(1, FALSE));
    struct MenuCase {
        HMENU menu;
        UINT command;
        bool enabled;
        bool checked;
    };
    const MenuCase cases[] = {
        {fileMenu, ID_FILE_ENCRYPT, false, false},   {fileMenu, ID_LIST_CLEAR, false, false},
        {fileMenu, ID_FILE_MRU_FILE1, false, false}, {fileMenu, ID_APP_EXIT, true, false},
        {viewMenu, ID_VIEW_TOOLBAR, true, true},     {viewMenu, ID_VIEW_STATUS_BAR, true, true},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.command);
        const UINT state = GetMenuState(c.menu, c.command, MF_BYCOMMAND);
        // GetMenuState returns -1 when the command is not in that menu, so this is checked before
        // the bits are tested.
        ASSERT_NE(state, static_cast<UINT>(-1));
        EXPECT_EQ((state & MF_GRAYED) == 0, c.enabled);
        EXPECT_EQ((state & MF_CHECKED) != 0, c.checked);
    }
}

TEST_F(MainWindowTest, StatusBarHasTheMessagePaneAndFourIndicators)
{
    CFrameWnd* frame = Start(L"vornakel.exe");
    ASSERT_NE(frame, nullptr);
    HWND statusBar = frame->GetDlgItem(IDW_STATUS_BAR);
    ASSERT_NE(statusBar, nullptr);
    // With wParam 0, SB_GETPARTS returns only the number of parts: the message pane plus four
    // indicators.
    EXPECT_EQ(SendMessageW(statusBar, SB_GETPARTS, 0, 0), 5);
    wchar_t text[64] = {};
    SendMessageW(statusBar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"ﾚﾃﾞｨ");

    // The indicators stay at the right edge whatever the width of the window.
    frame->ShowWindow(SW_RESTORE);
    for (int width : {400, 900}) {
        SetWindowPos(frame->m_hWnd, nullptr, 0, 0, width, 300, SWP_NOZORDER | SWP_NOMOVE);
        int edges[5] = {};
        // Fills in the right edge of each part. The last edge must reach the bar's client edge,
        // and the message pane must be wider than a quarter of the window; at width 400 that means
        // more than 100.
        SendMessageW(statusBar, SB_GETPARTS, 5, reinterpret_cast<LPARAM>(edges));
        RECT client{};
        GetClientRect(statusBar, &client);
        EXPECT_EQ(edges[4], client.right) << width;
        EXPECT_LT(edges[0], edges[1]);
        EXPECT_GT(edges[0], width / 4) << width;
    }
}

TEST_F(MainWindowTest, TipsAndStatusPromptsComeFromTheCommandStrings)
{
    CFrameWnd* frame = Start(L"vornakel.exe");
    ASSERT_NE(frame, nullptr);
    // Built the way a toolbar's tooltip asks for text, with the command ID in idFrom; the frame
    // fills in lpszText.
    NMTTDISPINFOW tip{};
    tip.hdr.hwndFrom = nullptr;
    tip.hdr.idFrom = ID_FILE_ENCRYPT;
    tip.hdr.code = TTN_GETDISPINFOW;
    frame->Send(WM_NOTIFY, ID_FILE_ENCRYPT, reinterpret_cast<LPARAM>(&tip));
    ASSERT_NE(tip.lpszText, nullptr);
    EXPECT_STREQ(tip.lpszText, L"暗号化");

    HWND statusBar = frame->GetDlgItem(IDW_STATUS_BAR);
    wchar_t text[128] = {};
    frame->Send(WM_MENUSELECT, MAKEWPARAM(ID_LIST_CLEAR, MF_STRING), reinterpret_cast<LPARAM>(GetMenu(frame->m_hWnd)));
    SendMessageW(statusBar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"ドラッグアンドドロップしたリストをクリア");
    // Flags of 0xFFFF with a null menu mean the menu has closed, so the status bar goes back to
    // its idle text.
    frame->Send(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    SendMessageW(statusBar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"ﾚﾃﾞｨ");
}

TEST_F(MainWindowTest, ToolbarToggleHidesTheBarAndGivesTheViewItsRoom)
{
    CFrameWnd* frame = Start(L"vornakel.exe");
    ASSERT_NE(frame, nullptr);
    frame->ShowWindow(SW_RESTORE);
    HWND view = frame->GetActiveView()->m_hWnd;
    RECT before{};
    GetWindowRect(view, &before);
    // Hiding the toolbar lets the view move up into the space it leaves, so the view's top becomes
    // smaller.
    frame->Send(WM_COMMAND, ID_VIEW_TOOLBAR, 0);
    EXPECT_FALSE(IsWindowVisible(frame->GetDlgItem(IDW_TOOLBAR)));
    RECT after{};
    GetWindowRect(view, &after);
    EXPECT_LT(after.top, before.top);
}

TEST_F(MainWindowTest, RunWithoutInputsShowsTheWelcomeAndEndsWithExitCodeZero)
{
    ASSERT_NE(Start(L"vornakel.exe"), nullptr);
    EXPECT_EQ(theJobState->InputPaths->Count(), 0);
    bool welcomed = false;
    // The first lambda pumps messages until the run ends; the second handles the dialog that
    // appears meanwhile, and `welcomed` records whether one appeared at all.
    RunModal([&] { return INT_PTR{PumpUntil([&] { return RunEnded(); }) ? 1 : 0}; },
             [](HWND dialog) {
                 EXPECT_EQ(WindowText(dialog), L"ようこそ");
                 SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);  // Esc
             },
             &welcomed);
    EXPECT_TRUE(welcomed);
    ASSERT_TRUE(RunEnded());
    EXPECT_EQ(record().exitCodes, std::vector<UINT>{0});
    // The job state is released when the run ends.
    EXPECT_EQ(theJobState, nullptr);
    EXPECT_TRUE(record().messages.empty());
}

TEST_F(MainWindowTest, RunWithInputsEndsWithExitCodeZero)
{
    // Paths that do not exist still lead to a run that ends with exit code 0.
    ASSERT_NE(Start(L"vornakel.exe C:\\nothing-here.txt D:\\data"), nullptr);
    EXPECT_EQ(theJobState->InputPaths->Count(), 2);
    ASSERT_TRUE(PumpUntil([&] { return RunEnded(); }));
    EXPECT_EQ(record().exitCodes, std::vector<UINT>{0});
    EXPECT_EQ(theJobState, nullptr);
}

TEST_F(MainWindowTest, ResultDialogAppearsOnlyForALogWithLinesAndDisablesTheMainWindow)
{
    CFrameWnd* frame = Start(L"vornakel.exe a.txt");
    ASSERT_NE(frame, nullptr);
    DropRunMessage();  // the result dialog's loop must not start the run of a.txt
    auto* view = dynamic_cast<CVornakelView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);

    // Starts as true, so the result false proves that no dialog appeared for an empty log.
    bool shown = true;
    RunModal(
        [&] {
            view->ShowResultLog();
            return INT_PTR{0};
        },
        [](HWND hwnd) { SendMessageW(hwnd, WM_COMMAND, IDOK, 0); }, &shown);
    EXPECT_FALSE(shown);

    theJobState->ResultLog->Append(L"Success >>> a.txt\r\n");
    HWND owner = nullptr;
    BOOL mainEnabled = TRUE;
    std::wstring text;
    RunModal(
        [&] {
            view->ShowResultLog();
            return INT_PTR{0};
        },
        [&](HWND hwnd) {
            owner = GetWindow(hwnd, GW_OWNER);
            // Read while the result dialog is up, when the main window should be disabled; the
            // check after the dialog closes shows it is enabled again.
            mainEnabled = IsWindowEnabled(frame->m_hWnd);
            text = WindowText(GetDlgItem(hwnd, IDC_RESULT_TEXT));
            SendMessageW(GetDlgItem(hwnd, IDOK), BM_CLICK, 0, 0);
        },
        &shown);
    EXPECT_TRUE(shown);
    EXPECT_EQ(owner, frame->m_hWnd);
    EXPECT_FALSE(mainEnabled);
    EXPECT_EQ(text, L"Success >>> a.txt\r\n");
    EXPECT_TRUE(IsWindowEnabled(frame->m_hWnd));
}

}  // namespace
