// Cancel pressed while the last file is encrypted. The request is honoured between
// files, and after the last file there is none: the program must still ask, and
// keep its word either way. Yes: the cancel line, the roll-back and its line, and
// no container. No: the completed run with its Success lines and a whole container.
#include "encrypt_scenario_steps.h"

#include <cstring>

namespace e2e::scenario {
namespace {

constexpr char kCancelQuestionText[] = "処理を中止します。\nよろしいですか？";
constexpr char kRollbackLine[] = "処理を中止したため、作成した暗号ファイルを削除しました。";
constexpr char kCancelPendingText[] = "中止待ち";
// Big enough that the press lands while the file is being written: hundreds of
// chunks, each flushed to the disk.
constexpr size_t kLastFileBytes = 160u * 1024u * 1024u;

// Bytes that differ from chunk to chunk, made quickly.
std::string BigContent(size_t length)
{
    std::string bytes(length, '\0');
    uint64_t state = 0x243F6A8885A308D3ull;
    for (size_t i = 0; i + 8 <= length; i += 8) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        std::memcpy(&bytes[i], &state, 8);
    }
    return bytes;
}

struct CancelCase {
    const char* name;
    int answer;   // IDYES or IDNO to the cancel question
};

class EncryptCancelLastFileScenario : public testing::TestWithParam<CancelCase> {};

TEST_P(EncryptCancelLastFileScenario, QuestionIsAskedAndTheAnswerKept)
{
    const CancelCase& cancel = GetParam();
    const bool rolledBack = cancel.answer == IDYES;
    MappedDrive drive = MappedDrive::Create();
    const std::wstring folder = drive.Path(L"DATA");
    const std::wstring small = folder + L"\\small.txt";
    const std::wstring big = folder + L"\\big.bin";
    CreateFolders(folder);
    CreateFolders(drive.Path(L"OUT"));
    WriteNewFile(small, "the first file\r\n");
    WriteNewFile(big, BigContent(kLastFileBytes));
    const FileState smallBefore = ReadFileState(small);
    const FileState bigBefore = ReadFileState(big);
    const std::wstring containerPath = drive.Path(L"OUT\\run.smk");

    // Given in this order, the big file is the last one of the run.
    TargetProcess vornakel = StartVornakel({small, big});
    EnterKey(vornakel, kScenarioKey, true);
    HWND saveAs = WaitForFileDialog(vornakel);
    ASSERT_TRUE(saveAs) << WideToUtf8(DescribeWindows(vornakel.Id()));
    SaveAs(saveAs, containerPath);

    HWND progress = WaitForTopLevelWindow(vornakel, [](HWND window) {
        return ClassNameOf(window) == kDialogClass && CaptionOf(window) == L"暗号処理中... [ 2 / 2 ]";
    });
    ASSERT_TRUE(progress) << WideToUtf8(DescribeWindows(vornakel.Id()));
    ClickButton(progress, IDCANCEL);

    HWND question = WaitForMessageBox(vornakel, L"Vornakel");
    ASSERT_TRUE(question) << WideToUtf8(DescribeWindows(vornakel.Id()));
    EXPECT_EQ(WideToUtf8(MessageBoxText(question)), kCancelQuestionText);
    EXPECT_EQ(IdentifyMessageBoxIcon(question), MessageBoxIcon::Question);
    EXPECT_TRUE(HasButton(question, IDYES) && HasButton(question, IDNO));
    // The press was taken at once and shows until the question is answered.
    EXPECT_EQ(WideToUtf8(GetControlText(progress, IDCANCEL)), kCancelPendingText);
    EXPECT_FALSE(IsEnabled(Control(progress, IDCANCEL)));
    // The whole file has been written when the question comes: it is the last one.
    EXPECT_EQ(WideToUtf8(GetControlText(progress, IDC_PROGRESS_PERCENT)), "100%");
    SaveWindowPicture(progress, PicturePath(L"cancel_last_file_progress.png"));
    SaveWindowPicture(question, PicturePath(L"cancel_last_file_question.png"));
    AnswerMessageBox(question, cancel.answer);

    HWND result = WaitForResultDialog(vornakel);
    ASSERT_TRUE(result) << WideToUtf8(DescribeWindows(vornakel.Id()));
    std::vector<std::string> expected = {"", "暗号ファイルを作成します。", "ファイル数：2",
                                         "保存フォルダ：" + WideToUtf8(drive.Path(L"OUT\\")),
                                         "暗号ファイル名：run.smk", "", "Success >>> small.txt",
                                         "Success >>> big.bin"};
    if (rolledBack) {
        expected.push_back(kCancelLine);
        expected.push_back(kRollbackLine);
    }
    EXPECT_EQ(SplitLines(ResultText(result)), expected) << ResultText(result);
    SaveWindowPicture(result, PicturePath(rolledBack ? L"cancel_last_file_yes_result.png"
                                                     : L"cancel_last_file_no_result.png"));
    CloseResultAndExpectExit(vornakel, result);

    ExpectSameFileState(smallBefore, ReadFileState(small), small);
    ExpectSameFileState(bigBefore, ReadFileState(big), big);
    if (rolledBack) {
        EXPECT_FALSE(FileExists(containerPath));
        EXPECT_EQ(NamesBelow(drive.Path(L"OUT")), std::vector<std::wstring>{}) << "the run left a file behind";
        return;
    }
    EXPECT_EQ(NamesBelow(drive.Path(L"OUT")), std::vector<std::wstring>{L"run.smk"});
    const StoredContainer stored = ReadContainerFile(containerPath);
    EXPECT_EQ(stored.kind, 'Y');
    ASSERT_EQ(stored.files.size(), 2u);
    EXPECT_EQ(stored.files[0].path, small);
    EXPECT_EQ(stored.files[1].path, big);
    ExpectEntryMatchesSource(stored.files[0], smallBefore, small);
    ExpectEntryMatchesSource(stored.files[1], bigBefore, big);
}

INSTANTIATE_TEST_SUITE_P(Answers, EncryptCancelLastFileScenario,
                         testing::Values(CancelCase{"Yes", IDYES}, CancelCase{"No", IDNO}),
                         [](const testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e::scenario
