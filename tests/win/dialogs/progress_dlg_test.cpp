// The progress dialog: its state when it opens, the percentage arithmetic, the bar's
// 16-bit bounds, the draining of the thread's messages at every move, a Cancel that
// only raises a request, and an owner that is disabled exactly while the dialog
// exists. (The dispatcher's part, the dialog around the jobs of a run, is tested
// with the application: tests/win/app/dispatcher_progress_test.cpp.)
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/file_progress.h"
#include "dialogs/progress_dlg.h"
#include "resources/resource_ids.h"
#include "ui_test_helpers.h"

namespace {

constexpr UINT kProbeMessage = WM_APP + 7;

// A plain top-level window to own the dialog; it counts kProbeMessage. It stays
// hidden: showing and hiding top-level windows is slow under a bare X server.
class OwnerWindow {
public:
    OwnerWindow()
        : m_hwnd(CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                                 nullptr))
    {
        probes = 0;
        s_staticProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
    }
    ~OwnerWindow() { DestroyWindow(m_hwnd); }
    HWND get() const { return m_hwnd; }

    static inline int probes = 0;

private:
    static LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == kProbeMessage) ++probes;
        return CallWindowProcW(s_staticProc, hwnd, message, wParam, lParam);
    }
    static inline WNDPROC s_staticProc = nullptr;
    HWND m_hwnd;
};

std::wstring PercentText(const CProgressDlg& dialog)
{
    return dialog.GetItemText(IDC_PROGRESS_PERCENT);
}

bool QueueIsEmpty()
{
    MSG msg{};
    return !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

class ProgressDialogTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dialog.OpenModeless(m_owner.get())); }

    OwnerWindow m_owner;
    CProgressDlg m_dialog;
};

TEST_F(ProgressDialogTest, OpensWithEmptyLinesZeroPercentAndTheDefaultCaption)
{
    EXPECT_EQ(m_dialog.GetText(), L"処理中．．．");
    EXPECT_EQ(PercentText(m_dialog), L" 0 %");
    for (const int id : {IDC_PROGRESS_LINE1, IDC_PROGRESS_LINE2, IDC_PROGRESS_LINE3, IDC_PROGRESS_LINE4}) {
        EXPECT_EQ(m_dialog.GetItemText(id), L"") << id;
    }
    EXPECT_FALSE(IsWindowVisible(m_dialog.GetDlgItem(IDC_PROGRESS_LINE4)));
    EXPECT_EQ(m_dialog.m_bar.Send(PBM_GETRANGE, TRUE), 0);
    EXPECT_EQ(m_dialog.m_bar.Send(PBM_GETRANGE, FALSE), 100);
    EXPECT_EQ(m_dialog.m_bar.GetPos(), 0);
    EXPECT_EQ(m_dialog.m_cancelRequested, FALSE);

    // The members reach their controls.
    EXPECT_EQ(m_dialog.m_cancelButton.m_hWnd, m_dialog.GetDlgItem(IDCANCEL));
    EXPECT_EQ(m_dialog.m_bar.m_hWnd, m_dialog.GetDlgItem(IDC_PROGRESS_BAR));
    m_dialog.m_pathLine.SetText(L"パス：D:\\DATA\\");
    m_dialog.m_fileLine.SetText(L"ファイル：a.txt");
    m_dialog.m_sizeLine.SetText(L"サイズ：1,048,576");
    m_dialog.m_counterLine.SetText(L"[ 1 / 2 ]");
    EXPECT_EQ(m_dialog.GetItemText(IDC_PROGRESS_LINE1), L"パス：D:\\DATA\\");
    EXPECT_EQ(m_dialog.GetItemText(IDC_PROGRESS_LINE2), L"ファイル：a.txt");
    EXPECT_EQ(m_dialog.GetItemText(IDC_PROGRESS_LINE3), L"サイズ：1,048,576");
    EXPECT_EQ(m_dialog.GetItemText(IDC_PROGRESS_LINE4), L"[ 1 / 2 ]");
}

TEST(ProgressDialog, CaptionComesFromTheGivenStringOrIsEmptyWithoutOne)
{
    struct CaptionCase {
        UINT id;
        const wchar_t* caption;
    };
    for (const CaptionCase c :
         {CaptionCase{0, L"処理中．．．"}, CaptionCase{IDS_APP_TITLE, L"Vornakel"}, CaptionCase{4242, L""}}) {
        CProgressDlg dialog(c.id);
        ASSERT_TRUE(dialog.OpenModeless(nullptr));
        EXPECT_EQ(dialog.GetText(), c.caption) << c.id;
    }
}

TEST_F(ProgressDialogTest, OpeningClearsACancelRequest)
{
    m_dialog.DestroyWindow();
    m_dialog.m_cancelRequested = TRUE;
    ASSERT_TRUE(m_dialog.OpenModeless(m_owner.get()));
    EXPECT_EQ(m_dialog.m_cancelRequested, FALSE);
}

TEST_F(ProgressDialogTest, PercentageOfAPosition)
{
    struct PercentCase {
        int lower;
        int upper;
        int position;
        const wchar_t* text;
    };
    const PercentCase cases[] = {
        {0, 3, 0, L"0%"},       {0, 3, 1, L"33%"},         {0, 3, 2, L"66%"},         {0, 3, 3, L"100%"},
        {0, 3, 4, L"33%"},      {0, 3, -1, L"-33%"},       {0, 100, 37, L"37%"},      {0, 100, 150, L"50%"},
        {0, 100, -20, L"-20%"}, {0, 100, 200, L"0%"},      {0, 100, 100, L"100%"},    {10, 20, 15, L"50%"},
        {0, 1, 1, L"100%"},     {0, 70000, 35000, L"50%"}, {0, 70000, 69999, L"99%"},
    };
    for (const PercentCase& c : cases) {
        m_dialog.SetBounds(c.lower, c.upper);
        m_dialog.MoveTo(c.position);
        EXPECT_EQ(PercentText(m_dialog), c.text) << c.lower << ".." << c.upper << " at " << c.position;
    }
}

TEST_F(ProgressDialogTest, AdvanceStepsAndShowsThePreviousPositionPlusTheIncrement)
{
    m_dialog.SetBounds(0, 3);
    m_dialog.SetIncrement(1);
    EXPECT_EQ(m_dialog.MoveTo(0), 0);
    EXPECT_EQ(PercentText(m_dialog), L"0%");
    const std::vector<std::wstring> expected = {L"33%", L"66%", L"100%"};
    for (int step = 0; step < 3; ++step) {
        EXPECT_EQ(m_dialog.Advance(), step);
        EXPECT_EQ(PercentText(m_dialog), expected[static_cast<size_t>(step)]);
        EXPECT_EQ(m_dialog.BarPosition(), step + 1);
    }
    m_dialog.PaintNow();
    EXPECT_EQ(m_dialog.m_bar.GetPos(), 3);
    EXPECT_EQ(m_dialog.MoveTo(1), 3);
}

// A step or a move beyond the upper bound leaves the bar full; the control, which
// would start over from its lower bound, is never stepped.
TEST_F(ProgressDialogTest, BarStaysFullBeyondItsUpperBound)
{
    struct BeyondCase {
        int upper;
        int advances;
        int moveTo;  // -1: no move
        int position;
    };
    const BeyondCase cases[] = {
        {1, 2, -1, 1},           // entry and chunk of a one-chunk file
        {4608, 4609, -1, 4608},  // entry and chunks of a 4.5 GiB file
        {3, 0, 5, 3},           {3, 1, -1, 1}, {3, 0, -2, 0},
    };
    m_dialog.SetIncrement(1);
    for (const BeyondCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.upper << " after " << c.advances << " advances, move " << c.moveTo);
        m_dialog.SetBounds(0, c.upper);
        m_dialog.MoveTo(0);
        for (int i = 0; i < c.advances; ++i) m_dialog.Advance();
        if (c.moveTo != -1) m_dialog.MoveTo(c.moveTo);
        EXPECT_EQ(m_dialog.BarPosition(), c.position);
        m_dialog.PaintNow();
        EXPECT_EQ(m_dialog.m_bar.GetPos(), c.position);
        EXPECT_EQ(m_dialog.m_bar.Send(PBM_GETRANGE, FALSE), c.upper);
    }
}

TEST_F(ProgressDialogTest, BarKeepsSixteenBitBoundsWhileThePercentageUsesTheFullOnes)
{
    struct BoundsCase {
        int lower;
        int upper;
    };
    for (const BoundsCase c : {BoundsCase{0, 70000}, BoundsCase{0, 65536}, BoundsCase{70000, 70100}}) {
        m_dialog.SetBounds(c.lower, c.upper);
        m_dialog.PaintNow();
        EXPECT_EQ(m_dialog.m_bar.Send(PBM_GETRANGE, TRUE), c.lower & 0xFFFF);
        EXPECT_EQ(m_dialog.m_bar.Send(PBM_GETRANGE, FALSE), c.upper & 0xFFFF);
        EXPECT_EQ(m_dialog.m_lower, c.lower);
        EXPECT_EQ(m_dialog.m_upper, c.upper);
        m_dialog.MoveTo(c.lower + (c.upper - c.lower) / 2);
        EXPECT_EQ(PercentText(m_dialog), L"50%") << c.lower << ".." << c.upper;
    }
}

// The percentage static is rewritten only when its text changes.
TEST_F(ProgressDialogTest, PercentageTextIsWrittenOnlyWhenItChanges)
{
    static int writes = 0;
    static WNDPROC staticProc = nullptr;
    writes = 0;
    HWND percent = m_dialog.GetDlgItem(IDC_PROGRESS_PERCENT);
    staticProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        percent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
            if (message == WM_SETTEXT) ++writes;
            return CallWindowProcW(staticProc, hwnd, message, wParam, lParam);
        })));
    m_dialog.SetBounds(0, 100);
    const struct {
        int position;
        int writesAfter;
    } steps[] = {{5, 1}, {5, 1}, {105, 1}, {6, 2}, {6, 2}, {100, 3}, {100, 3}};
    for (const auto& step : steps) {
        m_dialog.RefreshPercent(step.position);
        EXPECT_EQ(writes, step.writesAfter) << step.position;
    }
    SetWindowLongPtrW(percent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(staticProc));
}

uint64_t FrozenClock()
{
    return 77;
}

uint64_t s_gateNow = 0;
uint64_t FakeGateNow()
{
    return s_gateNow;
}

// Also when the moves follow each other far within the quiet interval of the drain
// gate (its clock stands still here): what waits in the queue is drained at once.
TEST_F(ProgressDialogTest, EveryMoveOfTheBarDrainsTheThreadsMessages)
{
    m_dialog.m_drainGate.m_clock = &FrozenClock;
    m_dialog.SetBounds(0, 10);
    m_dialog.SetIncrement(1);
    const std::vector<std::function<void()>> moves = {[&] { m_dialog.MoveTo(1); }, [&] { m_dialog.Advance(); },
                                                      [&] { m_dialog.DrainMessages(); }};
    int expected = 0;
    for (const auto& move : moves) {
        PostMessageW(m_owner.get(), kProbeMessage, 0, 0);
        PostMessageW(m_owner.get(), kProbeMessage, 0, 0);
        move();
        expected += 2;
        EXPECT_EQ(OwnerWindow::probes, expected);
        EXPECT_TRUE(QueueIsEmpty());
    }
}

// The start of a count and the work between two units ask only the clock: within
// the quiet interval of the drain gate what waits stays queued, once it is over it
// is drained. PlaceAt moves the bar and the percentage as MoveTo does.
TEST_F(ProgressDialogTest, PlaceAtAndDrainIfOverdueDrainOnlyWhenTheLastDrainIsAWhileAgo)
{
    m_dialog.m_drainGate.m_clock = &FakeGateNow;
    s_gateNow = 1000;
    m_dialog.SetBounds(0, 4);
    m_dialog.DrainMessages();  // the last drain, now
    const std::vector<std::pair<const char*, std::function<void()>>> offers = {
        {"PlaceAt", [&] { m_dialog.PlaceAt(2); }},
        {"DrainIfOverdue", [&] { m_dialog.DrainIfOverdue(); }},
    };
    for (const auto& [name, offer] : offers) {
        SCOPED_TRACE(name);
        const int before = OwnerWindow::probes;
        PostMessageW(m_owner.get(), kProbeMessage, 0, 0);
        s_gateNow += dialogs::DrainGate::kQuietInterval - 1;
        offer();
        EXPECT_EQ(OwnerWindow::probes, before);
        EXPECT_FALSE(QueueIsEmpty());
        s_gateNow += 1;
        offer();
        EXPECT_EQ(OwnerWindow::probes, before + 1);
        EXPECT_TRUE(QueueIsEmpty());
    }
    EXPECT_EQ(m_dialog.BarPosition(), 2);
    EXPECT_EQ(PercentText(m_dialog), L"50%");
    m_dialog.PlaceAt(9);
    EXPECT_EQ(m_dialog.BarPosition(), 4);
}

// Cancel, Esc and the close box raise the request and leave the dialog open; so do
// they while a job only moves the bar (Esc arrives through the draining).
TEST_F(ProgressDialogTest, CancelEscapeAndCloseBoxOnlyRaiseTheRequest)
{
    m_dialog.ShowWindow(SW_SHOW);
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Cancel button", [&] { m_dialog.m_cancelButton.Send(BM_CLICK); }},
        {"Esc",
         [&] {
             m_dialog.m_cancelButton.SetFocus();
             PostMessageW(m_dialog.m_cancelButton.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
             m_dialog.MoveTo(1);
         }},
        {"close box", [&] { m_dialog.Send(WM_SYSCOMMAND, SC_CLOSE); }},
    };
    for (const auto& [name, way] : ways) {
        m_dialog.m_cancelRequested = FALSE;
        way();
        m_dialog.DrainMessages();
        EXPECT_EQ(m_dialog.m_cancelRequested, TRUE) << name;
        EXPECT_TRUE(IsWindow(m_dialog.m_hWnd)) << name;
        EXPECT_TRUE(m_dialog.IsWindowVisible()) << name;
    }
}

TEST_F(ProgressDialogTest, EnterAndOkNeverEndTheDialog)
{
    m_dialog.ShowWindow(SW_SHOW);
    m_dialog.Send(WM_COMMAND, IDOK);
    EXPECT_EQ(m_dialog.m_cancelRequested, FALSE);
    m_dialog.SetFocus();
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
    m_dialog.MoveTo(1);
    EXPECT_TRUE(IsWindow(m_dialog.m_hWnd));
    EXPECT_TRUE(m_dialog.IsWindowVisible());
}

// What a window really shows, read without asking the window (the program's own
// reads get the latest text given, which the screen shows a paint interval later).
std::wstring ShownText(HWND window)
{
    wchar_t text[256] = {};
    InternalGetWindowText(window, text, 256);
    return text;
}

uint64_t s_fakeNow = 0;
uint64_t FakeNow()
{
    return s_fakeNow;
}

// Counts the paints of one static control: a static asks its parent for its colours
// each time it paints.
class StaticPaintCounter {
public:
    StaticPaintCounter(HWND dialog, HWND control) : m_dialog(dialog)
    {
        s_control = control;
        s_paints = 0;
        s_previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
    }
    ~StaticPaintCounter() { SetWindowLongPtrW(m_dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_previous)); }
    int Paints() const { return s_paints; }

private:
    static LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(lParam) == s_control) ++s_paints;
        return CallWindowProcW(s_previous, hwnd, message, wParam, lParam);
    }
    HWND m_dialog;
    static inline HWND s_control = nullptr;
    static inline int s_paints = 0;
    static inline WNDPROC s_previous = nullptr;
};

class PacedProgressDialogTest : public ProgressDialogTest {
protected:
    void SetUp() override
    {
        ProgressDialogTest::SetUp();
        s_fakeNow = 1000;
        m_dialog.m_pacer.m_clock = &FakeNow;
        m_dialog.SetIncrement(1);
        m_dialog.ShowWindow(SW_SHOW);
        m_dialog.PaintNow();
        m_dialog.DrainMessages();
    }
};

// Changes reach the screen together at the first bar move a paint interval after the
// last showing, or at once through PaintNow; the program reads the latest at any time.
TEST_F(PacedProgressDialogTest, ChangesAreShownAtMostOncePerIntervalAndAtOnceByPaintNow)
{
    s_fakeNow += 1;
    dialogs::ShowFileProgress(&m_dialog, {L"暗号処理中...", L"C:\\dir\\", L"name.ext", 2 * 1048576, 1, 2});
    EXPECT_EQ(m_dialog.m_fileLine.GetText(), L"ファイル：name.ext");
    EXPECT_EQ(m_dialog.GetText(), L"暗号処理中... [ 1 / 2 ]");
    EXPECT_EQ(ShownText(m_dialog.m_fileLine.m_hWnd), L"");
    EXPECT_EQ(ShownText(m_dialog.m_hWnd), L"処理中．．．");

    s_fakeNow += dialogs::PaintPacer::kPaintInterval - 2;
    m_dialog.Advance();
    EXPECT_EQ(ShownText(m_dialog.m_fileLine.m_hWnd), L"") << "shown before the interval was over";

    s_fakeNow += 1;
    m_dialog.Advance();
    EXPECT_EQ(ShownText(m_dialog.m_pathLine.m_hWnd), L"パス：C:\\dir\\");
    EXPECT_EQ(ShownText(m_dialog.m_fileLine.m_hWnd), L"ファイル：name.ext");
    EXPECT_EQ(ShownText(m_dialog.m_sizeLine.m_hWnd), L"サイズ：2,097,152");
    EXPECT_EQ(ShownText(m_dialog.m_counterLine.m_hWnd), L"[ 1 / 2 ]");
    EXPECT_EQ(ShownText(m_dialog.m_hWnd), L"暗号処理中... [ 1 / 2 ]");
    // The showing paints the bar as the move that brought it left it.
    EXPECT_EQ(ShownText(m_dialog.GetDlgItem(IDC_PROGRESS_PERCENT)), L"100%");
    EXPECT_EQ(m_dialog.m_bar.GetPos(), 2);

    // The last state of a run, shown without waiting.
    dialogs::ShowFileProgress(&m_dialog, {L"暗号処理中...", L"C:\\dir\\", L"last.ext", 5, 2, 2});
    m_dialog.PaintNow();
    EXPECT_EQ(ShownText(m_dialog.m_fileLine.m_hWnd), L"ファイル：last.ext");
    EXPECT_EQ(ShownText(m_dialog.m_hWnd), L"暗号処理中... [ 2 / 2 ]");
    EXPECT_FALSE(m_dialog.m_pacer.HasHeldChanges());
}

// Changes made while nothing moves the bar (a job waiting in a modal loop) are shown
// by the pacer's timer from any message loop.
TEST_F(PacedProgressDialogTest, ChangesAreShownWithoutABarMoveToo)
{
    m_dialog.m_sizeLine.SetText(L"サイズ：1,000");
    ASSERT_TRUE(m_dialog.m_pacer.HasHeldChanges());
    ASSERT_TRUE(
        PumpUntil([&] { return ShownText(m_dialog.m_sizeLine.m_hWnd) == L"サイズ：1,000"; }, std::chrono::seconds(10)));
    EXPECT_FALSE(m_dialog.m_pacer.HasHeldChanges());
}

// A text given again unchanged is neither set nor painted again; a changed one is
// painted once per showing, however often it changed in between.
TEST_F(PacedProgressDialogTest, UnchangedTextsAreNotPaintedAgain)
{
    m_dialog.m_pathLine.SetText(L"パス：C:\\dir\\");
    m_dialog.PaintNow();
    m_dialog.DrainMessages();
    StaticPaintCounter pathPaints(m_dialog.m_hWnd, m_dialog.m_pathLine.m_hWnd);
    for (int file = 0; file < 5; ++file) {
        m_dialog.m_pathLine.SetText(L"パス：C:\\dir\\");
        m_dialog.PaintNow();
        m_dialog.DrainMessages();
    }
    EXPECT_EQ(pathPaints.Paints(), 0);

    for (const wchar_t* text : {L"パス：C:\\a\\", L"パス：C:\\b\\", L"パス：C:\\c\\"})
        m_dialog.m_pathLine.SetText(text);
    m_dialog.PaintNow();
    EXPECT_EQ(pathPaints.Paints(), 1);
    EXPECT_EQ(ShownText(m_dialog.m_pathLine.m_hWnd), L"パス：C:\\c\\");
}

// Counts the messages that reach the bar control.
class BarMessageCounter {
public:
    explicit BarMessageCounter(HWND bar) : m_bar(bar)
    {
        s_messages = 0;
        SetWindowSubclass(m_bar, &CountingProc, 0, 0);
    }
    ~BarMessageCounter() { RemoveWindowSubclass(m_bar, &CountingProc, 0); }
    int Messages() const { return s_messages; }

private:
    static LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
    {
        if (message >= PBM_SETRANGE && message <= PBM_GETSTATE) ++s_messages;
        return DefSubclassProc(window, message, wParam, lParam);
    }
    HWND m_bar;
    static inline int s_messages = 0;
};

// Turns the thread's timer messages into empty ones while it lives, so that nothing
// but the code under test decides when the dialog is shown.
class TimersHeldBack {
public:
    TimersHeldBack() : m_hook(SetWindowsHookExW(WH_GETMESSAGE, &EmptyTimers, nullptr, GetCurrentThreadId())) {}
    ~TimersHeldBack() { UnhookWindowsHookEx(m_hook); }
    bool Active() const { return m_hook != nullptr; }

private:
    static LRESULT CALLBACK EmptyTimers(int code, WPARAM wParam, LPARAM lParam)
    {
        auto* msg = reinterpret_cast<MSG*>(lParam);
        if (code == HC_ACTION && msg->message == WM_TIMER) msg->message = WM_NULL;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK m_hook;
};

// The bar's state stays in the dialog until a showing: files shown and stepped within
// one paint interval send the bar control nothing; the showing gives it the last
// range and position, and the draining still happens at every step.
TEST_F(PacedProgressDialogTest, BarControlHearsOnlyOfWhatIsShown)
{
    BarMessageCounter counter(m_dialog.m_bar.m_hWnd);
    const int probesBefore = OwnerWindow::probes;
    s_fakeNow += 1;
    {
        TimersHeldBack timers;
        ASSERT_TRUE(timers.Active());
        for (int file = 1; file <= 50; ++file) {
            dialogs::BarSteps steps = dialogs::ShowFileProgress(
                &m_dialog, {L"暗号処理中...", L"C:\\dir\\", L"name.ext", 3 * 1048576, file, 50});
            PostMessageW(m_owner.get(), kProbeMessage, 0, 0);
            steps.Pass();
            for (int chunk = 0; chunk < 3; ++chunk) steps.Step();
            steps.Finish();
        }
    }
    EXPECT_EQ(counter.Messages(), 0);
    EXPECT_EQ(OwnerWindow::probes, probesBefore + 50);
    EXPECT_EQ(m_dialog.BarPosition(), 3);

    m_dialog.PaintNow();
    EXPECT_GT(counter.Messages(), 0);
    EXPECT_EQ(m_dialog.m_bar.Send(PBM_GETRANGE, FALSE), 3);
    EXPECT_EQ(m_dialog.m_bar.GetPos(), 3);
    EXPECT_EQ(ShownText(m_dialog.GetDlgItem(IDC_PROGRESS_PERCENT)), L"100%");
    EXPECT_FALSE(m_dialog.m_pacer.HasHeldChanges());

    // A change of the bar alone is shown by the pacer's timer too.
    const int shown = counter.Messages();
    m_dialog.MoveTo(1);
    ASSERT_TRUE(PumpUntil([&] { return m_dialog.m_bar.GetPos() == 1; }, std::chrono::seconds(10)));
    EXPECT_GT(counter.Messages(), shown);
}

// A Cancel press shows at once: the button greys and reads "中止待ち"; a second press
// changes nothing; withdrawing the request gives the button back.
TEST_F(ProgressDialogTest, CancelPressGreysTheButtonUntilTheRequestIsWithdrawn)
{
    m_dialog.ShowWindow(SW_SHOW);
    const std::wstring original = m_dialog.m_cancelButton.GetText();
    ASSERT_EQ(original, L"ｷｬﾝｾﾙ");
    for (int round = 0; round < 2; ++round) {
        m_dialog.m_cancelButton.Send(BM_CLICK);
        m_dialog.Send(WM_SYSCOMMAND, SC_CLOSE);
        EXPECT_TRUE(m_dialog.m_cancelRequested);
        EXPECT_FALSE(m_dialog.m_cancelButton.IsWindowEnabled());
        EXPECT_EQ(m_dialog.m_cancelButton.GetText(), L"中止待ち");
        EXPECT_EQ(ShownText(m_dialog.m_cancelButton.m_hWnd), L"中止待ち");

        m_dialog.WithdrawCancel();
        EXPECT_FALSE(m_dialog.m_cancelRequested);
        EXPECT_TRUE(m_dialog.m_cancelButton.IsWindowEnabled());
        EXPECT_EQ(m_dialog.m_cancelButton.GetText(), original);
    }
    // A button greyed for another reason (the roll-back) stays greyed.
    m_dialog.m_cancelButton.EnableWindow(FALSE);
    m_dialog.OnCancel();
    EXPECT_TRUE(m_dialog.m_cancelRequested);
    EXPECT_EQ(m_dialog.m_cancelButton.GetText(), original);
    m_dialog.WithdrawCancel();
    EXPECT_FALSE(m_dialog.m_cancelButton.IsWindowEnabled());
    EXPECT_EQ(m_dialog.m_cancelButton.GetText(), original);
}

TEST(ProgressDialog, OwnerIsDisabledExactlyWhileTheDialogExists)
{
    struct OwnerCase {
        bool enabledBefore;
        bool destroyExplicitly;
    };
    for (const OwnerCase c :
         {OwnerCase{true, true}, OwnerCase{true, false}, OwnerCase{false, true}, OwnerCase{false, false}}) {
        SCOPED_TRACE(testing::Message() << "enabled before " << c.enabledBefore << ", destroy " << c.destroyExplicitly);
        OwnerWindow owner;
        EnableWindow(owner.get(), c.enabledBefore);
        {
            CProgressDlg dialog;
            ASSERT_TRUE(dialog.OpenModeless(owner.get()));
            EXPECT_EQ(GetWindow(dialog.m_hWnd, GW_OWNER), owner.get());
            EXPECT_FALSE(IsWindowEnabled(owner.get()));
            dialog.MoveTo(50);
            EXPECT_FALSE(IsWindowEnabled(owner.get()));
            if (c.destroyExplicitly) {
                HWND hwnd = dialog.m_hWnd;
                EXPECT_TRUE(dialog.DestroyWindow());
                EXPECT_FALSE(IsWindow(hwnd));
                EXPECT_EQ(IsWindowEnabled(owner.get()) != FALSE, c.enabledBefore);
            }
        }
        EXPECT_EQ(IsWindowEnabled(owner.get()) != FALSE, c.enabledBefore);
    }
}

// A creation that fails gives the owner back its input.
TEST(ProgressDialog, FailedCreationEnablesTheOwnerAgain)
{
    OwnerWindow owner;
    HHOOK hook = SetWindowsHookExW(
        WH_CBT,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            // Refuses every new window of this thread.
            if (code == HCBT_CREATEWND) return 1;
            return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    CProgressDlg dialog;
    const BOOL opened = dialog.OpenModeless(owner.get());
    UnhookWindowsHookEx(hook);
    EXPECT_FALSE(opened);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner.get()));
    EXPECT_EQ(dialog.m_ownerDisabled, FALSE);
}

}  // namespace
