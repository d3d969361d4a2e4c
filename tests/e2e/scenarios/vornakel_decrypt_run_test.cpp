// Decryption from end to end through the real dialogs: containers written by the
// program's own encryption are given back to vornakel.exe as a double-click gives
// them, and the restored files are compared with the sources.
#include "decrypt_scenario_steps.h"

#include <algorithm>

#include "creation_times.h"

namespace e2e::scenario {
namespace {

// The files of MakeSourceTree's tree, as the opening lines of restoring all of it count them.
constexpr int kTreeFiles = 6;

// The tree encrypted into one gathered container, D:\OUT\<name>; returns its path.
std::wstring EncryptGatheredIntoOut(const MappedDrive& drive, const PlainTree& tree, const std::wstring& name)
{
    CreateFolders(drive.Path(L"OUT"));
    const std::wstring containerPath = drive.Path(L"OUT\\" + name);
    EncryptGathered(tree.sentFolder, containerPath);
    return containerPath;
}

// The tree encrypted into one container per file below D:\OUT; returns the folder that
// holds the containers of the files at its top, D:\OUT\proj.
std::wstring EncryptSingleFilesIntoOut(const MappedDrive& drive, const PlainTree& tree)
{
    const std::wstring destination = drive.Path(L"OUT");
    CreateFolders(destination);
    EncryptSingleFiles(tree.sentFolder, destination);
    return destination + L"\\proj";
}

// The result of restoring a gathered container of the whole tree into `restoreFolder`:
// the opening lines, then "<prefix><file name>" for every file in the file system's order.
void ExpectWholeTreeLines(HWND result, const std::wstring& containerPath, const std::wstring& restoreFolder,
                          const PlainTree& tree, const std::string& prefix)
{
    const std::vector<std::string> lines = SplitLines(ResultText(result));
    const std::vector<std::string> opening = RestoreOpening(containerPath, kTreeFiles, restoreFolder);
    ASSERT_GE(lines.size(), opening.size()) << ResultText(result);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + kTreeFiles), opening);
    EXPECT_EQ(SortedLinesFrom(lines, opening.size()), SortedFileLines(tree, prefix));
}

// The result of restoring the single-file container of `file` beside itself in `folder`.
std::vector<std::string> SingleFileLines(const std::wstring& containerPath, const std::wstring& folder,
                                         const SourceFile& file)
{
    std::vector<std::string> expected = RestoreOpening(containerPath, 1, folder);
    expected.push_back("Success >>> " + WideToUtf8(file.relative));
    return expected;
}

TEST(DecryptRunScenario, DoubleClickOnGatheredContainerRestoresTheTreeBelowTheChosenFolder)
{
    MappedDrive drive = MappedDrive::Create();
    const PlainTree tree = MakePlainTree(drive);
    const std::wstring containerPath = EncryptGatheredIntoOut(drive, tree, L"集約.smk");
    const std::wstring restoreFolder = drive.Path(L"RESTORE");
    CreateFolders(restoreFolder);

    TargetProcess vornakel = StartVornakel({containerPath});
    HWND keyDialog = WaitForDecryptKeyDialog(vornakel);
    ASSERT_TRUE(keyDialog) << WideToUtf8(DescribeWindows(vornakel.Id()));
    EXPECT_EQ(GetControlText(keyDialog, IDC_KEY2_TARGET), containerPath);
    // One container: the same-key choice means nothing and is disabled.
    EXPECT_FALSE(IsEnabled(Control(keyDialog, IDC_KEY2_SAME_KEY_CHECK)));
    ExpectMainWindowBehindDialog(vornakel);
    EnterDecryptionKey(keyDialog, kScenarioKey, std::nullopt, L"decrypt_key_dialog.png");

    HWND browser = WaitForFolderBrowser(vornakel);
    ASSERT_TRUE(browser) << WideToUtf8(DescribeWindows(vornakel.Id()));
    ChooseFolderAsShown(vornakel, browser, restoreFolder, L"decrypt_folder_browser.png");

    HWND result = WaitForResultDialog(vornakel);
    ASSERT_TRUE(result) << WideToUtf8(DescribeWindows(vornakel.Id()));
    ASSERT_NO_FATAL_FAILURE(ExpectWholeTreeLines(result, containerPath, restoreFolder, tree, "Success >>> "));
    SaveWindowPicture(result, PicturePath(L"decrypt_result_gathered.png"));
    CloseResultAndExpectExit(vornakel, result);

    // A gathered container keeps the paths below the folder that held the sent one.
    const std::wstring restored = restoreFolder + L"\\proj";
    ExpectTreeRestored(tree, restored, ReadContainerFile(containerPath));
    for (const std::wstring& folder : SourceTreeFolders())
        EXPECT_TRUE(FolderExists(restored + folder)) << WideToUtf8(restored + folder);
    // Nothing else is written below the chosen folder.
    std::vector<std::wstring> expected = {L"proj\\", L"proj\\資料\\", L"proj\\空のフォルダ\\"};
    for (const SourceFile& file : tree.files) expected.push_back(L"proj\\" + file.relative);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(NamesBelow(restoreFolder), expected);
    // The creation times were compared above, but where the file system keeps none
    // both sides report the write time: the run says so instead of passing quietly.
    if (!test_support::CreationTimesKept(restoreFolder)) {
        GTEST_SKIP() << test_support::kCreationTimesNotKept << "; everything else in this scenario was checked";
    }
}

TEST(DecryptRunScenario, SingleFileContainerIsRestoredBesideItself)
{
    MappedDrive drive = MappedDrive::Create();
    const PlainTree tree = MakePlainTree(drive);
    const std::wstring folder = EncryptSingleFilesIntoOut(drive, tree);
    const SourceFile& file = tree.files[0];  // 報告書.txt
    const std::wstring containerPath = folder + L"\\" + file.relative + L".smk";
    ASSERT_TRUE(FileExists(containerPath));
    const FileState containerBefore = ReadFileState(containerPath);

    TargetProcess vornakel = StartVornakel({containerPath});
    EnterDecryptionKey(WaitForDecryptKeyDialog(vornakel), kScenarioKey);
    // No folder browser: the result comes next.
    HWND result = WaitForResultDialog(vornakel);
    ASSERT_TRUE(result) << WideToUtf8(DescribeWindows(vornakel.Id()));
    EXPECT_EQ(SplitLines(ResultText(result)), SingleFileLines(containerPath, folder, file)) << ResultText(result);
    SaveWindowPicture(result, PicturePath(L"decrypt_result_single_file.png"));
    CloseResultAndExpectExit(vornakel, result);

    const StoredContainer stored = ReadContainerFile(containerPath);
    ASSERT_EQ(stored.files.size(), 1u);
    ExpectFileRestored(tree.before.at(file.relative), stored.files[0], folder + L"\\" + file.relative);
    ExpectSameFileState(containerBefore, ReadFileState(containerPath), containerPath);
}

TEST(DecryptRunScenario, SecondRestoreOfTheSameContainerSkipsEveryFileAndChangesNothing)
{
    MappedDrive drive = MappedDrive::Create();
    const PlainTree tree = MakePlainTree(drive);
    const std::wstring containerPath = EncryptGatheredIntoOut(drive, tree, L"二度.smk");
    const std::wstring restoreFolder = drive.Path(L"RESTORE");
    CreateFolders(restoreFolder);

    std::map<std::wstring, FileState> firstRun;
    std::vector<std::wstring> namesAfterFirst;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        TargetProcess vornakel = StartVornakel({containerPath});
        HWND result = RestoreInto(vornakel, restoreFolder);
        ASSERT_TRUE(result);
        ASSERT_NO_FATAL_FAILURE(
            ExpectWholeTreeLines(result, containerPath, restoreFolder, tree, run == 1 ? "Success >>> " : "Skip ---> "));
        if (run == 2) SaveWindowPicture(result, PicturePath(L"decrypt_result_second_run.png"));
        CloseResultAndExpectExit(vornakel, result);
        if (run == 1) {
            for (const SourceFile& file : tree.files) {
                const std::wstring path = restoreFolder + L"\\proj\\" + file.relative;
                firstRun[path] = ReadFileState(path);
            }
            namesAfterFirst = NamesBelow(restoreFolder);
        }
    }
    for (const auto& [path, state] : firstRun) ExpectSameFileState(state, ReadFileState(path), path);
    EXPECT_EQ(NamesBelow(restoreFolder), namesAfterFirst);
}

// From a console or a script a container may be named relative to the current
// folder: it is restored beside itself, not in the root of the current drive.
TEST(DecryptRunScenario, ContainerNamedRelativeToTheCurrentFolderIsRestoredBesideItself)
{
    MappedDrive drive = MappedDrive::Create();
    const PlainTree tree = MakePlainTree(drive);
    const std::wstring folder = EncryptSingleFilesIntoOut(drive, tree);
    const SourceFile& file = tree.files[0];  // 報告書.txt
    const std::wstring containerPath = folder + L"\\" + file.relative + L".smk";
    ASSERT_TRUE(FileExists(containerPath));
    const std::wstring root = std::wstring{drive.Letter(), L':'};
    std::vector<std::wstring> expectedNames = NamesBelow(root);
    expectedNames.push_back(L"OUT\\proj\\" + file.relative);
    std::sort(expectedNames.begin(), expectedNames.end());

    TargetProcess vornakel = TargetProcess::Start(VornakelExe(), {file.relative + L".smk"}, folder);
    EnterDecryptionKey(WaitForDecryptKeyDialog(vornakel), kScenarioKey);
    HWND result = WaitForResultDialog(vornakel);
    ASSERT_TRUE(result) << WideToUtf8(DescribeWindows(vornakel.Id()));
    EXPECT_EQ(SplitLines(ResultText(result)), SingleFileLines(containerPath, folder, file)) << ResultText(result);
    CloseResultAndExpectExit(vornakel, result);

    ExpectFileRestored(tree.before.at(file.relative), ReadContainerFile(containerPath).files.at(0),
                       folder + L"\\" + file.relative);
    EXPECT_EQ(NamesBelow(root), expectedNames) << "only the restored file is new on the drive";
}

// Cancelling the folder browser is the user's choice: the run ends with the cancel
// line, as a cancelled key dialog does, and nothing is written.
TEST(DecryptRunScenario, CancelledFolderBrowserEndsTheRunWithTheCancelLine)
{
    MappedDrive drive = MappedDrive::Create();
    const PlainTree tree = MakePlainTree(drive);
    const std::wstring containerPath = EncryptGatheredIntoOut(drive, tree, L"取消.smk");
    const std::wstring root = std::wstring{drive.Letter(), L':'};
    const std::vector<std::wstring> namesBefore = NamesBelow(root);

    TargetProcess vornakel = StartVornakel({containerPath});
    EnterDecryptionKey(WaitForDecryptKeyDialog(vornakel), kScenarioKey);
    HWND browser = WaitForFolderBrowser(vornakel);
    ASSERT_TRUE(browser) << WideToUtf8(DescribeWindows(vornakel.Id()));
    ClickButton(browser, IDCANCEL);
    ASSERT_TRUE(WaitForWindowToClose(browser));

    HWND result = WaitForResultDialog(vornakel);
    ASSERT_TRUE(result) << WideToUtf8(DescribeWindows(vornakel.Id()));
    const std::vector<std::string> expected = {"", "暗号ファイルを復号します。",
                                               "暗号ファイル名：" + WideToUtf8(containerPath), kDecryptCancelLine};
    EXPECT_EQ(SplitLines(ResultText(result)), expected) << ResultText(result);
    SaveWindowPicture(result, PicturePath(L"decrypt_result_browser_cancelled.png"));
    CloseResultAndExpectExit(vornakel, result);
    EXPECT_EQ(NamesBelow(root), namesBefore) << "a file or folder was written or removed";
}

}  // namespace
}  // namespace e2e::scenario
