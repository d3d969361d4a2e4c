// Cancelling an encryption run: in the key dialog, in the destination dialogs, and
// with the progress dialog's Cancel button, which the job confirms before the next
// file and, when it is still pending, at the end. A confirmed cancel rolls the run
// back and says that its containers were removed.
#include <windows.h>

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "dialogs/drain_gate.h"
#include "encrypt_fixture.h"
#include "os/file_fault_seam.h"
#include "os/stored_attributes.h"

using namespace test_support;

namespace {

const std::wstring kCancelLine = L"ユーザーの操作により暗号処理を中止しました。\r\n";
const std::wstring kCancelQuestion = L"処理を中止します。\nよろしいですか？";
const std::wstring kRemovedLine = L"処理を中止したため、作成した暗号ファイルを削除しました。\r\n";

class EncryptCancelTest : public EncryptTest {
protected:
    void MakeSources()
    {
        m_files = {Source(L"a.txt", Pattern(4000, 11)), Source(L"sub\\b.txt", "bbb"), Source(L"c.txt", "ccc")};
        for (const std::wstring& file : m_files) m_before.push_back(SourceState::Of(file));
        BuildTable(m_files);
    }

    void ExpectSourcesUnchanged()
    {
        for (size_t i = 0; i < m_files.size(); ++i) EXPECT_TRUE(SourceState::Of(m_files[i]) == m_before[i]);
    }

    std::vector<ScriptedQuestions::Asked> Messages() const
    {
        return questions.AskedOf(ScriptedQuestions::Kind::Message);
    }

    std::vector<std::wstring> m_files;
    std::vector<SourceState> m_before;
};

// Posts a press of the dialog's Cancel button the moment the dialog names file
// `counter` of the run (its counter line reads "[ counter / total ]"), as a user's
// click arrives while that file is worked on.
class CancelPressedAtFile {
public:
    CancelPressedAtFile(CProgressDlg* dialog, int counter, int total)
        : m_dialog(dialog), m_counterText(L"[ " + std::to_wstring(counter) + L" / " + std::to_wstring(total) + L" ]")
    {
        SetWindowSubclass(m_dialog->m_counterLine.m_hWnd, &CancelPressedAtFile::CounterLineProc, 0,
                          reinterpret_cast<DWORD_PTR>(this));
    }
    ~CancelPressedAtFile()
    {
        RemoveWindowSubclass(m_dialog->m_counterLine.m_hWnd, &CancelPressedAtFile::CounterLineProc, 0);
    }
    CancelPressedAtFile(const CancelPressedAtFile&) = delete;
    CancelPressedAtFile& operator=(const CancelPressedAtFile&) = delete;

    bool Posted() const { return m_posted; }

private:
    static LRESULT CALLBACK CounterLineProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR self)
    {
        auto* press = reinterpret_cast<CancelPressedAtFile*>(self);
        if (message == WM_SETTEXT && lParam != 0 && !press->m_posted &&
            press->m_counterText == reinterpret_cast<const wchar_t*>(lParam)) {
            press->m_posted = PostMessageW(press->m_dialog->m_hWnd, WM_COMMAND, IDCANCEL, 0) != FALSE;
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }

    CProgressDlg* m_dialog;
    std::wstring m_counterText;
    bool m_posted = false;
};

// The drain gate's clock stands still while it lives: its quiet interval never
// passes, so only what waits in the queue makes the dialog drain.
class StillDrainClock {
public:
    explicit StillDrainClock(CProgressDlg* dialog) : m_dialog(dialog) { m_dialog->m_drainGate.m_clock = &Still; }
    ~StillDrainClock() { m_dialog->m_drainGate.m_clock = &dialogs::DrainGate::SystemMilliseconds; }
    StillDrainClock(const StillDrainClock&) = delete;
    StillDrainClock& operator=(const StillDrainClock&) = delete;

private:
    static uint64_t Still() { return 1; }
    CProgressDlg* m_dialog;
};

size_t SuccessLines(const std::vector<std::wstring>& lines)
{
    size_t count = 0;
    for (const std::wstring& line : lines) {
        if (line.rfind(L"Success >>> ", 0) == 0) ++count;
    }
    return count;
}

}  // namespace

// A run of many small files moves the bar far more often than the drain gate lets
// the queue be drained on time alone; a Cancel click that arrives during a file is
// still taken at that file's moves, and the question comes before the next file.
TEST_F(EncryptCancelTest, CancelDuringARunOfSmallFilesIsTakenBeforeTheNextFile)
{
    constexpr int kTotal = 40;
    constexpr int kPressedAt = 7;
    for (const char gather : {'N', 'Y'}) {
        SCOPED_TRACE(gather);
        m_files.clear();
        m_before.clear();
        for (int i = 1; i <= kTotal; ++i) {
            wchar_t name[32] = {};
            swprintf(name, 32, L"small%02d.txt", i);
            m_files.push_back(Source(name, "tiny " + std::to_string(i)));
        }
        for (const std::wstring& file : m_files) m_before.push_back(SourceState::Of(file));
        BuildTable(m_files);
        AnswerMode(gather, m_dest);
        questions.messages.push_back(IDYES);
        questions.asked.clear();
        StillDrainClock still(m_progress);
        CancelPressedAtFile press(m_progress, kPressedAt, kTotal);

        EXPECT_NE(view.EncryptFiles(), 0);

        ASSERT_TRUE(press.Posted());
        const std::vector<std::wstring> lines = LinesAfterOpening(gather == 'Y' ? 6 : 5);
        // The file named when the click came ends; at most one more is started.
        const size_t done = SuccessLines(lines);
        EXPECT_GE(done, static_cast<size_t>(kPressedAt));
        EXPECT_LE(done, static_cast<size_t>(kPressedAt + 1));
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(std::vector<std::wstring>(lines.end() - 2, lines.end()),
                  (std::vector<std::wstring>{kCancelLine, kRemovedLine}));
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].text, kCancelQuestion);
        EXPECT_EQ(NamesOf(TreeOf(m_dest)), std::vector<std::wstring>{});
        ExpectSourcesUnchanged();
    }
}

TEST_F(EncryptCancelTest, CancelInTheKeyDialogEndsTheRunWithTheCancelLine)
{
    MakeSources();
    questions.keys.push_back({IDCANCEL, L"", 'Y'});

    EXPECT_NE(view.EncryptFiles(), 0);

    EXPECT_EQ(Log(), std::vector<std::wstring>{kCancelLine});
    EXPECT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(NamesOf(TreeOf(m_dest)), std::vector<std::wstring>{});
}

TEST_F(EncryptCancelTest, CancelInTheDestinationDialogsEndsTheRunWithTheCancelLine)
{
    MakeSources();
    questions.keys.push_back({IDOK, kWideKey, 'Y'});
    questions.savePaths.push_back(std::nullopt);
    EXPECT_NE(view.EncryptFiles(), 0);
    EXPECT_EQ(Log(), std::vector<std::wstring>{kCancelLine});

    questions.keys.push_back({IDOK, kWideKey, 'N'});
    questions.folders.push_back(std::nullopt);
    EXPECT_NE(view.EncryptFiles(), 0);
    EXPECT_EQ(Log(), std::vector<std::wstring>{kCancelLine});
    EXPECT_EQ(NamesOf(TreeOf(m_dest)), std::vector<std::wstring>{});
}

TEST_F(EncryptCancelTest, CancelConfirmedBeforeTheNextFileRollsTheRunBack)
{
    for (const char gather : {'N', 'Y'}) {
        SCOPED_TRACE(gather);
        m_files.clear();
        m_before.clear();
        MakeSources();
        AnswerMode(gather, m_dest);
        questions.messages.push_back(IDYES);
        questions.asked.clear();
        PressCancelSoon();  // arrives while the first file is written

        EXPECT_NE(view.EncryptFiles(), 0);

        const size_t opening = gather == 'Y' ? 6 : 5;
        EXPECT_EQ(LinesAfterOpening(opening),
                  (std::vector<std::wstring>{L"Success >>> a.txt\r\n", kCancelLine, kRemovedLine}));
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].text, kCancelQuestion);
        EXPECT_EQ(Messages()[0].caption, L"Vornakel");
        EXPECT_EQ(Messages()[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
        EXPECT_EQ(NamesOf(TreeOf(m_dest)), std::vector<std::wstring>{});
        ExpectSourcesUnchanged();
    }
}

// A file a sync client keeps online only is downloaded as it is read, and a read
// that waits cannot be interrupted: the caption says that the run waits for the
// download, and a Cancel pressed during the file is asked about before its next
// chunk, not after the whole file.
TEST_F(EncryptCancelTest, CancelDuringAnOnlineOnlyFileIsTakenAtTheNextChunk)
{
    for (const char gather : {'N', 'Y'}) {
        SCOPED_TRACE(gather);
        m_files = {Source(L"cloud.bin", Pattern(3 * 1024 * 1024, 5)), Source(L"later.txt", "later")};
        m_before.clear();
        for (const std::wstring& file : m_files) m_before.push_back(SourceState::Of(file));
        BuildTable(m_files);
        AnswerMode(gather, m_dest);
        questions.messages.push_back(IDYES);
        questions.asked.clear();
        static std::wstring s_captionAtQuestion;
        s_captionAtQuestion.clear();
        CProgressDlg* progress = m_progress;
        questions.onAsk = [progress](const ScriptedQuestions::Asked& asked) {
            if (asked.kind != ScriptedQuestions::Kind::Message) return;
            wchar_t caption[256] = {};
            GetWindowTextW(progress->m_hWnd, caption, 256);
            s_captionAtQuestion = caption;
        };
        os::FaultGuard guard;
        guard.Add(os::Fault::Attributes(os::kAttrRecallOnDataAccess).ForPath(L"cloud.bin"));
        CancelPressedAtFile press(m_progress, 1, 2);

        EXPECT_NE(view.EncryptFiles(), 0);

        questions.onAsk = nullptr;
        ASSERT_TRUE(press.Posted());
        // No success line: the question came in the middle of the file.
        EXPECT_EQ(LinesAfterOpening(gather == 'Y' ? 6 : 5), (std::vector<std::wstring>{kCancelLine, kRemovedLine}));
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].text, kCancelQuestion);
        EXPECT_EQ(s_captionAtQuestion, L"ダウンロード待ち... [ 1 / 2 ]");
        EXPECT_EQ(NamesOf(TreeOf(m_dest)), std::vector<std::wstring>{});
        ExpectSourcesUnchanged();
    }
}

TEST_F(EncryptCancelTest, SingleFileRollBackShowsEachDeletion)
{
    MakeSources();
    AnswerSingleFile(m_dest);
    // Pressed during the first file and withdrawn at the second; pressed again
    // during the second and confirmed at the third.
    questions.messages = {IDNO, IDYES};
    int asks = 0;
    questions.onAsk = [&](const ScriptedQuestions::Asked& asked) {
        if (asked.kind == ScriptedQuestions::Kind::Message && ++asks == 1) PressCancelSoon();
    };
    PressCancelSoon();
    DeletionsShown shown(m_progress);

    EXPECT_NE(view.EncryptFiles(), 0);

    EXPECT_EQ(LinesAfterOpening(5), (std::vector<std::wstring>{L"Success >>> a.txt\r\n", L"Success >>> b.txt\r\n",
                                                               kCancelLine, kRemovedLine}));
    EXPECT_EQ(Messages().size(), 2u);
    // Both containers of the run, each named before it is deleted.
    const std::wstring deleting = L"ファイルを削除しています。";
    EXPECT_EQ(shown.All(), (std::vector<ShownDeletion>{
                               {deleting, L"パス：" + m_dest, L"ファイル：a.txt.smk", 1, true},
                               {deleting, L"パス：" + m_dest + L"\\sub", L"ファイル：b.txt.smk", 2, true},
                           }));
    EXPECT_EQ(m_progress->m_upper, 2);
    EXPECT_FALSE(m_progress->m_cancelButton.IsWindowEnabled());
    EXPECT_EQ(view.RollbackFolders.Count(), 2);
    EXPECT_EQ(NamesOf(TreeOf(m_dest)), std::vector<std::wstring>{});
    ExpectSourcesUnchanged();
}

TEST_F(EncryptCancelTest, CancelAnsweredNoLetsTheRunGoOn)
{
    MakeSources();
    AnswerSingleFile(m_dest);
    questions.messages.push_back(IDNO);
    PressCancelSoon();
    // The press shows at once and until the question comes.
    bool greyedAtQuestion = false;
    std::wstring buttonTextAtQuestion;
    questions.onAsk = [&](const ScriptedQuestions::Asked& asked) {
        if (asked.kind != ScriptedQuestions::Kind::Message) return;
        greyedAtQuestion = !m_progress->m_cancelButton.IsWindowEnabled();
        buttonTextAtQuestion = m_progress->m_cancelButton.GetText();
    };

    EXPECT_EQ(view.EncryptFiles(), 0);
    EXPECT_TRUE(greyedAtQuestion);
    EXPECT_EQ(buttonTextAtQuestion, L"中止待ち");
    // "No" gives the button back.
    EXPECT_TRUE(m_progress->m_cancelButton.IsWindowEnabled());
    EXPECT_EQ(m_progress->m_cancelButton.GetText(), L"ｷｬﾝｾﾙ");

    EXPECT_EQ(LinesAfterOpening(5), (std::vector<std::wstring>{L"Success >>> a.txt\r\n", L"Success >>> b.txt\r\n",
                                                               L"Success >>> c.txt\r\n"}));
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_FALSE(m_progress->m_cancelRequested);
    EXPECT_EQ(NamesOf(TreeOf(m_dest)),
              (std::vector<std::wstring>{L"a.txt.smk", L"c.txt.smk", L"sub\\", L"sub\\b.txt.smk"}));
}

// A cancel pressed while the last file is written is asked about like one between
// files: Yes rolls the run back with the cancel line, No keeps the completed run.
TEST_F(EncryptCancelTest, CancelPendingAtTheEndIsAskedAbout)
{
    struct Case {
        char gather;
        int answerAtTheEnd;
    };
    int caseNumber = 0;
    for (const Case c : {Case{'N', IDYES}, Case{'Y', IDYES}, Case{'N', IDNO}, Case{'Y', IDNO}}) {
        SCOPED_TRACE(testing::Message() << c.gather << (c.answerAtTheEnd == IDYES ? " yes" : " no"));
        m_files.clear();
        m_before.clear();
        const std::wstring dest = scratch.MakeFolder(L"dest" + std::to_wstring(++caseNumber));
        MakeSources();
        BuildTable({m_files[0], m_files[1]});  // b is the last file
        AnswerMode(c.gather, dest);
        questions.asked.clear();
        // Withdrawn at the last file, and pressed again while it is written.
        questions.messages = {IDNO, c.answerAtTheEnd};
        PressCancelSoon();
        int asks = 0;
        questions.onAsk = [&](const ScriptedQuestions::Asked& asked) {
            if (asked.kind == ScriptedQuestions::Kind::Message && ++asks == 1) PressCancelSoon();
        };

        const int result = view.EncryptFiles();

        const size_t opening = c.gather == 'Y' ? 6 : 5;
        std::vector<std::wstring> expected = {L"Success >>> a.txt\r\n", L"Success >>> b.txt\r\n"};
        ASSERT_EQ(Messages().size(), 2u);
        EXPECT_EQ(Messages()[1].text, kCancelQuestion);
        if (c.answerAtTheEnd == IDYES) {
            EXPECT_NE(result, 0);
            expected.push_back(kCancelLine);
            expected.push_back(kRemovedLine);
            EXPECT_EQ(NamesOf(TreeOf(dest)), std::vector<std::wstring>{});
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_FALSE(m_progress->m_cancelRequested);
            const std::vector<std::wstring> kept =
                c.gather == 'Y' ? std::vector<std::wstring>{L"all.smk"}
                                : std::vector<std::wstring>{L"a.txt.smk", L"sub\\", L"sub\\b.txt.smk"};
            EXPECT_EQ(NamesOf(TreeOf(dest)), kept);
        }
        EXPECT_EQ(LinesAfterOpening(opening), expected);
        ExpectSourcesUnchanged();
        questions.onAsk = nullptr;
    }
}
