// The bar of the progress dialog: it ends full, never started over, after a file of
// any size and after the folder stage; for counts beyond its 16-bit bounds (a file of
// more than 65,535 chunks) it still runs from empty to full, one step per several
// chunks, and every chunk still drains the window messages.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/bar_steps.h"
#include "dialogs/file_progress.h"
#include "os/file_fault_seam.h"
#include "encrypt_fixture.h"
#include "resources/resource_ids.h"

using namespace test_support;

TEST(BarSteps, BoundsFitSixteenBitsAndTheLastUnitFillsTheBar)
{
    struct BarCase {
        uint64_t units;
        int upper;
        uint64_t unitsPerStep;
    };
    const BarCase cases[] = {
        {0, 1, 1},  // an empty file counts one chunk
        {1, 1, 1},
        {65535, 65535, 1},
        {65536, 32768, 2},
        {200001, 50001, 4},
        {uint64_t{5} << 20, 64727, 81},  // 5 TiB in 1 MiB chunks
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.units);
        const dialogs::BarSteps steps(nullptr, c.units);
        EXPECT_EQ(steps.Upper(), c.upper);
        EXPECT_EQ(steps.UnitsPerStep(), c.unitsPerStep);
        EXPECT_LE(steps.Upper(), 65535);
        const uint64_t units = c.units == 0 ? 1 : c.units;
        EXPECT_EQ(steps.PositionAfter(units), c.upper);
        EXPECT_EQ(steps.PositionAfter(1), 1);
        EXPECT_EQ(steps.PositionAfter(0), 0);
    }
}

TEST_F(EncryptTest, BarIsSetForTheCountAndStepsToFull)
{
    m_progress->SetBounds(0, 10);
    m_progress->MoveTo(7);
    dialogs::BarSteps steps(m_progress, 3);
    EXPECT_EQ(m_progress->m_upper, 3);
    EXPECT_EQ(m_progress->BarPosition(), 0);
    for (int i = 0; i < 3; ++i) steps.Step();
    EXPECT_EQ(m_progress->BarPosition(), 3);
    EXPECT_EQ(m_progress->GetItemText(IDC_PROGRESS_PERCENT), L"100%");

    // Beyond the 16-bit bounds: the bar moves once per several units.
    dialogs::BarSteps many(m_progress, 3 * dialogs::BarSteps::kMaxBarBound + 1);
    EXPECT_EQ(m_progress->m_upper, many.Upper());
    many.Step();
    EXPECT_EQ(m_progress->BarPosition(), 1);
    many.Step();
    many.Step();
    many.Step();
    EXPECT_EQ(m_progress->BarPosition(), 1);
    many.Step();
    EXPECT_EQ(m_progress->BarPosition(), 2);
}

TEST_F(EncryptTest, EveryStepOfALongFileDrainsTheMessages)
{
    // Cancel pressed while a file of more than 65,535 chunks is written reaches
    // the dialog at the next chunk, not only at the next step of the bar: four
    // chunks make one step here, so the second chunk leaves the bar where the
    // first one moved it and only drains the messages.
    dialogs::BarSteps steps(m_progress, 4 * dialogs::BarSteps::kMaxBarBound);
    ASSERT_EQ(steps.UnitsPerStep(), 4u);
    m_progress->m_cancelRequested = FALSE;
    steps.Step();
    ASSERT_EQ(m_progress->BarPosition(), 1);
    ASSERT_FALSE(m_progress->m_cancelRequested);

    PressCancelSoon();
    steps.Step();
    EXPECT_EQ(m_progress->BarPosition(), 1) << "the second chunk must not move the bar";
    EXPECT_TRUE(m_progress->m_cancelRequested);
}

TEST_F(EncryptTest, FileProgressShowsTheSizeWithGroupedDigits)
{
    struct SizeCase {
        int64_t size;
        const wchar_t* text;
        int upper;
    };
    const SizeCase cases[] = {
        {0, L"0", 1},
        {999, L"999", 1},
        {1000, L"1,000", 1},
        {1048577, L"1,048,577", 2},
        {int64_t{70000} * 1048576, L"73,400,320,000", 35000},
        {int64_t{5} * 1024 * 1024 * 1024 * 1024, L"5,497,558,138,880", 64727},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(dialogs::GroupedSize(c.size), c.text);
        const dialogs::BarSteps steps =
            dialogs::ShowFileProgress(m_progress, {L"暗号処理中...", L"C:\\dir\\", L"name.ext", c.size, 3, 12});
        EXPECT_EQ(steps.Upper(), c.upper);
        EXPECT_EQ(m_progress->m_sizeLine.GetText(), std::wstring(L"サイズ：") + c.text);
        EXPECT_EQ(m_progress->m_pathLine.GetText(), L"パス：C:\\dir\\");
        EXPECT_EQ(m_progress->m_fileLine.GetText(), L"ファイル：name.ext");
        EXPECT_EQ(m_progress->m_counterLine.GetText(), L"[ 3 / 12 ]");
        EXPECT_EQ(m_progress->GetText(), L"暗号処理中... [ 3 / 12 ]");
    }
}

TEST_F(EncryptTest, StepsBeyondTheCountLeaveTheBarFull)
{
    dialogs::BarSteps steps(m_progress, 2);
    steps.Pass();
    EXPECT_EQ(m_progress->BarPosition(), 0) << "a pass is no unit of the count";
    for (int i = 0; i < 4; ++i) steps.Step();
    EXPECT_EQ(m_progress->BarPosition(), 2);
    EXPECT_EQ(m_progress->GetItemText(IDC_PROGRESS_PERCENT), L"100%");

    dialogs::BarSteps empty(m_progress, 0);
    EXPECT_EQ(m_progress->BarPosition(), 0);
    empty.Finish();
    EXPECT_EQ(m_progress->BarPosition(), 1);
    EXPECT_EQ(m_progress->GetItemText(IDC_PROGRESS_PERCENT), L"100%");
}

// Records each change of the percentage the dialog is given, with the number of
// writes to files made by then: the bar's progress next to the content written.
class PercentagesGiven {
public:
    PercentagesGiven(HWND percent, const os::FaultGuard& writes) : m_percent(percent), m_writes(writes)
    {
        SetWindowSubclass(m_percent, &PercentagesGiven::Proc, 0, reinterpret_cast<DWORD_PTR>(this));
    }
    ~PercentagesGiven() { RemoveWindowSubclass(m_percent, &PercentagesGiven::Proc, 0); }
    PercentagesGiven(const PercentagesGiven&) = delete;
    PercentagesGiven& operator=(const PercentagesGiven&) = delete;

    std::vector<std::pair<std::wstring, int>> given;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
    {
        auto* me = reinterpret_cast<PercentagesGiven*>(self);
        // The pacer's showing gives the control the same text again later.
        if (message == WM_SETTEXT && lParam != 0) {
            const std::wstring text = reinterpret_cast<const wchar_t*>(lParam);
            if (me->given.empty() || me->given.back().first != text) {
                me->given.emplace_back(text, me->m_writes.Calls(os::Op::Write));
            }
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }
    HWND m_percent;
    const os::FaultGuard& m_writes;
};

// The bar shows the content written: the entry header before the content moves
// nothing, each chunk one step. At the end of a file of any size, and at the end of
// the folder stage of a gathered container, the bar control (as the last showing
// left it) is full and not started over.
TEST_F(EncryptTest, BarFollowsTheContentAndEndsFullAfterEachFileAndTheFolderStage)
{
    using Given = std::vector<std::pair<std::wstring, int>>;
    struct BarEndCase {
        size_t size;
        int upper;
        Given given;  // percentage and writes made by then (header, entry, path, base, chunks)
    };
    const BarEndCase cases[] = {
        {0, 1, {{L"0%", 0}, {L"100%", 4}}},
        {1, 1, {{L"0%", 0}, {L"100%", 5}}},
        {1048576, 1, {{L"0%", 0}, {L"100%", 5}}},
        {2 * 1048576 + 5, 3, {{L"0%", 0}, {L"33%", 5}, {L"66%", 6}, {L"100%", 7}}},
    };
    for (const BarEndCase& c : cases) {
        SCOPED_TRACE(c.size);
        const std::wstring name = L"end" + std::to_wstring(c.size) + L".bin";
        BuildTable({Source(name, std::string(c.size, 'x'))});
        AnswerSingleFile(m_dest);
        m_progress->SetBounds(0, 100);
        m_progress->MoveTo(50);
        os::FaultGuard writes;
        PercentagesGiven percentages(m_progress->GetDlgItem(IDC_PROGRESS_PERCENT), writes);

        ASSERT_EQ(view.EncryptFiles(), 0);

        EXPECT_EQ(percentages.given, c.given);
        m_progress->PaintNow();
        EXPECT_EQ(m_progress->m_bar.Send(PBM_GETRANGE, FALSE), c.upper);
        EXPECT_EQ(m_progress->m_bar.GetPos(), c.upper);
        EXPECT_EQ(m_progress->GetItemText(IDC_PROGRESS_PERCENT), L"100%");
    }

    const std::wstring folders[] = {scratch.MakeFolder(L"src\\f1"), scratch.MakeFolder(L"src\\f2"),
                                    scratch.MakeFolder(L"src\\f3")};
    BuildTable({Source(L"g.bin", std::string(1048577, 'g'))}, {folders[0], folders[1], folders[2]});
    AnswerGathered(m_dest + L"\\g.smk");

    ASSERT_EQ(view.EncryptFiles(), 0);

    EXPECT_EQ(m_progress->m_pathLine.GetText(), L"フォルダ情報書き込み中");
    m_progress->PaintNow();
    EXPECT_EQ(m_progress->m_bar.Send(PBM_GETRANGE, FALSE), 3);
    EXPECT_EQ(m_progress->m_bar.GetPos(), 3);
    EXPECT_EQ(m_progress->GetItemText(IDC_PROGRESS_PERCENT), L"100%");
}
