// The dispatcher's part of the progress dialog: during a whole run that WM_RUNJOBS
// starts, the dialog exists hidden around the jobs, owned by the main window, and is
// gone when the run has ended.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "state/job_state.h"
#include "app/vornakel_app.h"
#include "app/vornakel_view.h"
#include "dialogs/progress_dlg.h"
#include "framework/frame_wnd.h"
#include "platform_seams_fixture.h"
#include "resources/resource_ids.h"
#include "scratch_folder.h"
#include "scripted_questions.h"
#include "ui_test_helpers.h"

namespace {

// What a window really shows, read without asking the window (the program's own
// reads get the latest text given, which the screen shows a paint interval later).
std::wstring ShownText(HWND window)
{
    wchar_t text[256] = {};
    InternalGetWindowText(window, text, 256);
    return text;
}

// What the dispatcher's dialog looked like at one moment of the run.
struct ProgressSeen {
    bool exists = false;
    HWND window = nullptr;
    bool visible = true;
    HWND owner = nullptr;
    bool mainEnabled = true;
    int increment = 0;
    std::wstring caption;
    std::wstring shownCaption;  // what the screen shows
};

// The dispatcher's part, seen during a whole run that WM_RUNJOBS starts: while the
// job asks its first question the dialog exists hidden, owned by the main window,
// which it disables; it still exists while the result dialog is shown; when the run
// has ended it is gone and the main window takes input again.
class DispatcherProgressTest : public PlatformSeamsTest {
protected:
    void TearDown() override
    {
        m_app.reset();
        DrainQuitMessage();
        PlatformSeamsTest::TearDown();
    }

    static ProgressSeen SeeProgress(HWND mainWindow)
    {
        ProgressSeen seen;
        seen.mainEnabled = IsWindowEnabled(mainWindow) != FALSE;
        auto* dialog = theJobState != nullptr ? dynamic_cast<CProgressDlg*>(theJobState->ActiveProgressDlg) : nullptr;
        if (dialog == nullptr || !IsWindow(dialog->m_hWnd)) return seen;
        seen.exists = true;
        seen.window = dialog->m_hWnd;
        seen.visible = dialog->IsWindowVisible() != FALSE;
        seen.owner = GetWindow(dialog->m_hWnd, GW_OWNER);
        seen.increment = dialog->m_increment;
        seen.caption = dialog->GetText();
        seen.shownCaption = ShownText(dialog->m_hWnd);
        return seen;
    }

    // Closes the result dialog as soon as it is shown, after noting the progress
    // dialog as it is then and the result text.
    static void CALLBACK CloseResultDialog(HWND, UINT, UINT_PTR timer, DWORD)
    {
        HWND result = FindThreadDialog();
        if (result == nullptr || GetDlgItem(result, IDC_RESULT_TEXT) == nullptr) return;
        KillTimer(nullptr, timer);
        s_atResult = SeeProgress(s_mainWindow);
        s_resultText = WindowText(GetDlgItem(result, IDC_RESULT_TEXT));
        SendMessageW(GetDlgItem(result, IDOK), BM_CLICK, 0, 0);
    }

    std::wstring m_commandLine;
    std::unique_ptr<CVornakelApp> m_app;
    static inline HWND s_mainWindow = nullptr;
    static inline ProgressSeen s_atResult;
    static inline std::wstring s_resultText;
};

TEST_F(DispatcherProgressTest, ProgressDialogSurroundsTheJobsOfARun)
{
    test_support::ScratchFolder scratch;
    const std::wstring input = scratch.WriteFile(L"a.txt", "abc");
    m_app = std::make_unique<CVornakelApp>();
    m_commandLine = L"vornakel.exe \"" + input + L"\"";
    m_app->m_commandLine = m_commandLine.c_str();
    ASSERT_TRUE(m_app->InitInstance());
    auto* frame = dynamic_cast<CFrameWnd*>(m_app->m_mainWnd);
    ASSERT_NE(frame, nullptr);
    s_mainWindow = frame->m_hWnd;
    s_atResult = ProgressSeen{};
    s_resultText.clear();

    // The job's first question: the key, answered with Cancel.
    ScriptedQuestions questions;
    questions.keys.push_back({IDCANCEL, L"", 'N'});
    ProgressSeen atKey;
    questions.onAsk = [&](const ScriptedQuestions::Asked&) { atKey = SeeProgress(frame->m_hWnd); };
    dialogs::QuestionsOverride answering(questions);
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &CloseResultDialog);

    ASSERT_TRUE(PumpUntil([&] { return !record().exitCodes.empty(); }, std::chrono::seconds(30)));
    KillTimer(nullptr, timer);

    ASSERT_EQ(questions.asked.size(), 1u);
    ASSERT_TRUE(atKey.exists);
    EXPECT_FALSE(atKey.visible);
    EXPECT_EQ(atKey.owner, frame->m_hWnd);
    EXPECT_FALSE(atKey.mainEnabled);
    EXPECT_EQ(atKey.increment, 1);
    EXPECT_EQ(atKey.caption, L"処理中．．．");

    EXPECT_EQ(s_resultText, L"ユーザーの操作により暗号処理を中止しました。\r\n");
    EXPECT_TRUE(s_atResult.exists) << "the progress dialog is gone before the result dialog";
    EXPECT_EQ(s_atResult.window, atKey.window);
    EXPECT_FALSE(s_atResult.mainEnabled);
    EXPECT_EQ(s_atResult.shownCaption, s_atResult.caption) << "the last state is painted before the result";

    EXPECT_EQ(record().exitCodes, std::vector<UINT>{0});
    EXPECT_FALSE(IsWindow(atKey.window));
    EXPECT_TRUE(IsWindowEnabled(frame->m_hWnd));
}

}  // namespace
