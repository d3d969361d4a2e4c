// The run's progress as the jobs see it: the one cancel question (asked only after a
// press, over a window painted first, Yes keeping the request and No withdrawing it),
// and the progress dialog's answers to the interface: a stage in place of a file's
// lines, the Cancel button enabled and disabled, the request as the jobs read it.
#include "dialogs/run_progress.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/bar_steps.h"
#include "dialogs/progress_dlg.h"
#include "resources/resource_ids.h"
#include "scripted_questions.h"

namespace {

// A progress window that only records what the question does with it.
class RecordingProgress : public dialogs::RunProgress {
public:
    explicit RecordingProgress(std::vector<std::string>& calls) : m_calls(calls) {}

    void ShowFile(const dialogs::ShownFile&) override { m_calls.push_back("file"); }
    void ShowStage(const std::wstring&, const std::wstring&, const std::wstring&) override
    {
        m_calls.push_back("stage");
    }
    void Reveal() override { m_calls.push_back("reveal"); }
    void SetBounds(int lower, int upper) override
    {
        m_calls.push_back("bounds " + std::to_string(lower) + ".." + std::to_string(upper));
    }
    int MoveTo(int position) override
    {
        m_calls.push_back("move " + std::to_string(position));
        return 0;
    }
    void DrainMessages() override { m_calls.push_back("drain"); }
    void PlaceAt(int position) override { m_calls.push_back("place " + std::to_string(position)); }
    void DrainIfOverdue() override { m_calls.push_back("overdue"); }
    void PaintNow() override { m_calls.push_back("paint"); }
    bool CancelRequested() const override { return requested; }
    void WithdrawCancel() override
    {
        m_calls.push_back("withdraw");
        requested = false;
    }
    void EnableCancel(bool) override { m_calls.push_back("enable"); }

    bool requested = false;

private:
    std::vector<std::string>& m_calls;
};

TEST(RunProgress, CancelQuestionIsAskedOnlyAfterAPressAndNoWithdrawsTheRequest)
{
    struct QuestionCase {
        bool pressed;
        int answer;
        bool confirmed;
        bool stillRequested;
        std::vector<std::string> calls;
    };
    const QuestionCase cases[] = {
        {false, 0, false, false, {}},
        {true, IDYES, true, true, {"paint", "ask"}},
        {true, IDNO, false, false, {"paint", "ask", "withdraw"}},
    };
    const HWND owner = reinterpret_cast<HWND>(0x1234);
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pressed " << c.pressed << ", answer " << c.answer);
        std::vector<std::string> calls;
        RecordingProgress progress(calls);
        progress.requested = c.pressed;
        ScriptedQuestions questions;
        questions.onAsk = [&](const ScriptedQuestions::Asked&) { calls.push_back("ask"); };
        if (c.pressed) questions.messages.push_back(c.answer);
        const dialogs::QuestionsOverride answering(questions);

        EXPECT_EQ(progress.ConfirmCancel(owner, L"Vornakel"), c.confirmed);

        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(progress.CancelRequested(), c.stillRequested);
        if (!c.pressed) continue;
        ASSERT_EQ(questions.asked.size(), 1u);
        const ScriptedQuestions::Asked& asked = questions.asked[0];
        EXPECT_EQ(asked.kind, ScriptedQuestions::Kind::Message);
        EXPECT_EQ(asked.owner, owner);
        EXPECT_EQ(asked.text, L"処理を中止します。\nよろしいですか？");
        EXPECT_EQ(asked.caption, L"Vornakel");
        EXPECT_EQ(asked.type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    }
}

// What a count asks of the window: its start and a pass drain only when the last
// drain is a while ago (place, overdue); every unit ends with a move or a drain that
// asks whether anything waits, so a Cancel pressed during a file is seen before the
// next one. Each case: the units counted, the calls made between the start and the
// finish (p = Pass, s = Step), and what the window heard.
TEST(RunProgressBar, OnlyTheUnitsAskWhetherAnythingWaits)
{
    struct CountCase {
        uint64_t units;
        const char* calls;
        std::vector<std::string> heard;
    };
    const CountCase cases[] = {
        {1, "ps", {"bounds 0..1", "place 0", "overdue", "move 1"}},
        {0, "p", {"bounds 0..1", "place 0", "overdue", "move 1"}},  // an empty file: Finish fills the bar
        {3, "psss", {"bounds 0..3", "place 0", "overdue", "move 1", "move 2", "move 3"}},
        {2, "sss", {"bounds 0..2", "place 0", "move 1", "move 2", "drain"}},  // beyond the count: full, drained
        {2 * dialogs::BarSteps::kMaxBarBound, "ss", {"bounds 0..65535", "place 0", "move 1", "drain", "move 65535"}},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << " units, " << c.calls);
        std::vector<std::string> calls;
        RecordingProgress progress(calls);
        dialogs::BarSteps steps(&progress, c.units);
        for (const char* call = c.calls; *call != '\0'; ++call) {
            if (*call == 'p') steps.Pass();
            if (*call == 's') steps.Step();
        }
        steps.Finish();
        EXPECT_EQ(calls, c.heard);
    }
}

class RunProgressDialogTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dialog.OpenModeless(nullptr)); }

    CProgressDlg m_dialog;
};

// A stage that is no file of the count takes the three visible lines and empties the
// counter of the file shown before; the caption stays the file's.
TEST_F(RunProgressDialogTest, StageReplacesTheLinesOfAFileAndEmptiesItsCounter)
{
    dialogs::RunProgress& progress = m_dialog;
    progress.ShowFile({L"暗号処理中...", L"D:\\DATA\\", L"a.txt", 1048576, 4, 7});
    EXPECT_EQ(m_dialog.GetItemText(IDC_PROGRESS_LINE1), L"パス：D:\\DATA\\");
    EXPECT_EQ(m_dialog.GetItemText(IDC_PROGRESS_LINE2), L"ファイル：a.txt");
    EXPECT_EQ(m_dialog.GetItemText(IDC_PROGRESS_LINE3), L"サイズ：1,048,576");
    EXPECT_EQ(m_dialog.GetItemText(IDC_PROGRESS_LINE4), L"[ 4 / 7 ]");
    EXPECT_EQ(m_dialog.GetText(), L"暗号処理中... [ 4 / 7 ]");

    progress.ShowStage(L"ファイルを削除しています。", L"パス：D:\\OUT", L"ファイル：a.txt.smk");
    EXPECT_EQ(m_dialog.GetItemText(IDC_PROGRESS_LINE1), L"ファイルを削除しています。");
    EXPECT_EQ(m_dialog.GetItemText(IDC_PROGRESS_LINE2), L"パス：D:\\OUT");
    EXPECT_EQ(m_dialog.GetItemText(IDC_PROGRESS_LINE3), L"ファイル：a.txt.smk");
    EXPECT_EQ(m_dialog.GetItemText(IDC_PROGRESS_LINE4), L"");
    EXPECT_EQ(m_dialog.GetText(), L"暗号処理中... [ 4 / 7 ]");
}

// The window is made hidden; the first file shows it, and later ones leave it shown.
TEST_F(RunProgressDialogTest, RevealShowsAHiddenWindow)
{
    dialogs::RunProgress& progress = m_dialog;
    m_dialog.ShowWindow(SW_HIDE);
    ASSERT_FALSE(m_dialog.IsWindowVisible());
    progress.Reveal();
    EXPECT_TRUE(m_dialog.IsWindowVisible());
    progress.Reveal();
    EXPECT_TRUE(m_dialog.IsWindowVisible());
}

// The request as the jobs read it follows a press and its withdrawal; the button
// follows EnableCancel.
TEST_F(RunProgressDialogTest, CancelRequestAndButtonAsTheJobsSeeThem)
{
    dialogs::RunProgress& progress = m_dialog;
    m_dialog.ShowWindow(SW_SHOW);
    EXPECT_FALSE(progress.CancelRequested());
    m_dialog.m_cancelButton.Send(BM_CLICK);
    EXPECT_TRUE(progress.CancelRequested());
    progress.WithdrawCancel();
    EXPECT_FALSE(progress.CancelRequested());

    progress.EnableCancel(false);
    EXPECT_FALSE(m_dialog.m_cancelButton.IsWindowEnabled());
    EXPECT_FALSE(progress.CancelRequested());
    progress.EnableCancel(true);
    EXPECT_TRUE(m_dialog.m_cancelButton.IsWindowEnabled());
}

}  // namespace
