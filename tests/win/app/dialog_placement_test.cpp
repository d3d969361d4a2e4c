// Dialogs and message boxes of a run appear where a person looks: in the middle of the
// work area of the monitor that holds the main window while that window is minimized,
// and over their owner when the owner is visible.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "app/about_dlg.h"
#include "state/job_state.h"
#include "dialogs/message_box.h"
#include "os/platform_seams.h"
#include "app/vornakel_app.h"
#include "dialogs/progress_dlg.h"
#include "framework/frame_wnd.h"
#include "framework/view.h"
#include "platform_seams_fixture.h"
#include "ui_test_helpers.h"

namespace {

RECT WorkAreaOf(HWND window)
{
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcWork;
}

// Both centres agree within a pixel of rounding.
void ExpectCentredIn(HWND window, const RECT& area)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_NEAR(rect.left + rect.right, area.left + area.right, 2) << rect.left << "," << rect.top;
    EXPECT_NEAR(rect.top + rect.bottom, area.top + area.bottom, 2) << rect.left << "," << rect.top;
}

class DialogPlacementTest : public PlatformSeamsTest {
protected:
    void SetUp() override
    {
        PlatformSeamsTest::SetUp();
        // The real message box, so that its place can be seen.
        os::thePlatformCalls.messageBox = &MessageBoxW;
        m_app = std::make_unique<CVornakelApp>();
        m_app->m_commandLine = L"vornakel.exe";
        ASSERT_TRUE(m_app->InitInstance());
        DropRunMessage();  // the run itself is not part of this test
        m_frame = dynamic_cast<CFrameWnd*>(m_app->m_mainWnd);
        ASSERT_NE(m_frame, nullptr);
        ASSERT_TRUE(IsIconic(m_frame->m_hWnd));
    }
    void TearDown() override
    {
        m_app.reset();
        DrainQuitMessage();
        PlatformSeamsTest::TearDown();
    }

    std::unique_ptr<CVornakelApp> m_app;
    CFrameWnd* m_frame = nullptr;
};

TEST_F(DialogPlacementTest, DialogOfTheMinimizedMainWindowIsCentredOnTheWorkArea)
{
    bool shown = false;
    CAboutDlg about;
    RunModal([&] { return about.DoModal(); },
             [&](HWND dialog) {
                 EXPECT_EQ(GetWindow(dialog, GW_OWNER), m_frame->m_hWnd);
                 ExpectCentredIn(dialog, WorkAreaOf(m_frame->m_hWnd));
                 SendMessageW(dialog, WM_COMMAND, IDOK, 0);
             },
             &shown);
    EXPECT_TRUE(shown);
}

TEST_F(DialogPlacementTest, ProgressDialogIsCentredOnTheWorkArea)
{
    CProgressDlg progress(0);
    ASSERT_TRUE(progress.OpenModeless(nullptr));
    ExpectCentredIn(progress.m_hWnd, WorkAreaOf(m_frame->m_hWnd));
    progress.DestroyWindow();
}

TEST_F(DialogPlacementTest, MessageBoxOverTheMinimizedMainWindowIsCentredOnTheWorkArea)
{
    HWND view = m_frame->GetActiveView()->m_hWnd;
    bool shown = false;
    const INT_PTR answer = RunModal(
        [&] { return static_cast<INT_PTR>(dialogs::ShowMessage(view, L"本文", L"Vornakel", MB_OK | MB_ICONWARNING)); },
        [&](HWND box) {
            EXPECT_EQ(WindowText(box), L"Vornakel");
            ExpectCentredIn(box, WorkAreaOf(m_frame->m_hWnd));
            SendMessageW(box, WM_COMMAND, IDOK, 0);
        },
        &shown);
    EXPECT_TRUE(shown);
    EXPECT_EQ(answer, IDOK);
}

TEST_F(DialogPlacementTest, DialogAndMessageBoxOverAVisibleOwnerAreCentredOverIt)
{
    m_frame->ShowWindow(SW_RESTORE);
    SetWindowPos(m_frame->m_hWnd, nullptr, 40, 60, 700, 500, SWP_NOZORDER);
    RECT owner{};
    GetWindowRect(m_frame->m_hWnd, &owner);

    // Each question must appear and be answered; a dialog that never shows fails here
    // instead of skipping the placement checks inside `act`.
    CAboutDlg about;
    bool dialogShown = false;
    const INT_PTR dialogAnswer = RunModal([&] { return about.DoModal(); },
                                          [&](HWND dialog) {
                                              EXPECT_EQ(GetWindow(dialog, GW_OWNER), m_frame->m_hWnd);
                                              ExpectCentredIn(dialog, owner);
                                              SendMessageW(dialog, WM_COMMAND, IDOK, 0);
                                          },
                                          &dialogShown);
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(dialogAnswer, IDOK);

    bool boxShown = false;
    const INT_PTR boxAnswer = RunModal(
        [&] { return static_cast<INT_PTR>(dialogs::ShowMessage(m_frame->m_hWnd, L"本文", L"Vornakel", MB_OK)); },
        [&](HWND box) {
            EXPECT_EQ(WindowText(box), L"Vornakel");
            ExpectCentredIn(box, owner);
            SendMessageW(box, WM_COMMAND, IDOK, 0);
        },
        &boxShown);
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(boxAnswer, IDOK);
}

}  // namespace
