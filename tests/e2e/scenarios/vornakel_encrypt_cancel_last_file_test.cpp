// Cancel pressed while the last file is encrypted, in both modes. The request is
// honoured between files, and after the last file there is none: the program must
// still ask, and keep its word either way. Yes: the cancel line, the roll-back and
// its line, and no container. No: the completed run with its Success lines and whole
// containers.
#include "encrypt_scenario_steps.h"

namespace e2e::scenario {
namespace {

constexpr char kCancelQuestionText[] = "処理を中止します。\nよろしいですか？";
constexpr char kRollbackLine[] = "処理を中止したため、作成した暗号ファイルを削除しました。";
constexpr char kCancelPendingText[] = "中止待ち";

struct CancelCase {
    const char* name;
    bool gathered;  // one gathered container, or one container per file
    int answer;     // IDYES or IDNO to the cancel question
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
    WriteNewFile(big, BigContent(kLongFileBytes));
    const FileState smallBefore = ReadFileState(small);
    const FileState bigBefore = ReadFileState(big);
    const std::wstring containerPath = drive.Path(L"OUT\\run.smk");

    // Given in this order, the big file is the last one of the run.
    TargetProcess vornakel = StartVornakel({small, big});
    EnterKey(vornakel, kScenarioKey, cancel.gathered);
    if (cancel.gathered) {
        HWND saveAs = WaitForFileDialog(vornakel);
        ASSERT_TRUE(saveAs) << WideToUtf8(DescribeWindows(vornakel.Id()));
        SaveAs(saveAs, containerPath);
    } else {
        HWND browser = WaitForFolderBrowser(vornakel);
        ASSERT_TRUE(browser) << WideToUtf8(DescribeWindows(vornakel.Id()));
        ChooseFolder(vornakel, browser, drive.Path(L"OUT"));
    }

    HWND progress = WaitForDialog(vornakel, L"暗号処理中... [ 2 / 2 ]");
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
    std::vector<std::string> expected = {"", "暗号ファイルを作成します。", "ファイル数：2"};
    if (cancel.gathered) {
        expected.push_back("保存フォルダ：" + WideToUtf8(drive.Path(L"OUT\\")));
        expected.push_back("暗号ファイル名：run.smk");
    } else {
        expected.push_back("保存フォルダ：" + WideToUtf8(drive.Path(L"OUT")));
    }
    for (const char* line : {"", "Success >>> small.txt", "Success >>> big.bin"}) expected.push_back(line);
    if (rolledBack) {
        expected.push_back(kCancelLine);
        expected.push_back(kRollbackLine);
    }
    EXPECT_EQ(SplitLines(ResultText(result)), expected) << ResultText(result);
    SaveWindowPicture(result, PicturePath(L"cancel_last_file_" + Utf8ToWide(cancel.name) + L"_result.png"));
    CloseResultAndExpectExit(vornakel, result);

    ExpectSameFileState(smallBefore, ReadFileState(small), small);
    ExpectSameFileState(bigBefore, ReadFileState(big), big);
    if (rolledBack) {
        EXPECT_FALSE(FileExists(containerPath));
        EXPECT_EQ(NamesBelow(drive.Path(L"OUT")), std::vector<std::wstring>{}) << "the run left a file behind";
        return;
    }
    // The completed run stays: its containers hold the sources byte for byte.
    std::vector<std::pair<std::wstring, const FileState*>> containers;
    if (cancel.gathered) {
        containers = {{L"run.smk", nullptr}};
    } else {
        containers = {{L"big.bin.smk", &bigBefore}, {L"small.txt.smk", &smallBefore}};
    }
    std::vector<std::wstring> names;
    for (const auto& [name, source] : containers) names.push_back(name);
    EXPECT_EQ(NamesBelow(drive.Path(L"OUT")), names);
    if (!cancel.gathered) {
        for (const auto& [name, source] : containers) {
            const StoredContainer stored = ReadContainerFile(drive.Path(L"OUT\\" + name));
            EXPECT_EQ(stored.kind, 'N');
            ASSERT_EQ(stored.files.size(), 1u);
            ExpectEntryMatchesSource(stored.files[0], *source, stored.files[0].path);
        }
        return;
    }
    const StoredContainer stored = ReadContainerFile(containerPath);
    EXPECT_EQ(stored.kind, 'Y');
    ASSERT_EQ(stored.files.size(), 2u);
    EXPECT_EQ(stored.files[0].path, small);
    EXPECT_EQ(stored.files[1].path, big);
    ExpectEntryMatchesSource(stored.files[0], smallBefore, small);
    ExpectEntryMatchesSource(stored.files[1], bigBefore, big);
}

INSTANTIATE_TEST_SUITE_P(Answers, EncryptCancelLastFileScenario,
                         testing::Values(CancelCase{"GatheredYes", true, IDYES}, CancelCase{"GatheredNo", true, IDNO},
                                         CancelCase{"SingleFileYes", false, IDYES},
                                         CancelCase{"SingleFileNo", false, IDNO}),
                         [](const testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e::scenario
