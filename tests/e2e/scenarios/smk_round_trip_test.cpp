// The command-line tool and the program share one container format: containers
// that smk.exe makes are restored by vornakel.exe through its real dialogs, and
// containers that vornakel.exe makes through its dialogs are restored by smk.exe.
// Both kinds, with the tree of Japanese, wide and empty names, a read-only hidden
// file and an empty folder; bytes, times and attributes are compared with the sources.
// A sealed container (".smkx") that smk.exe makes opens in the program too, through
// the dialog that asks for its passphrase.
#include "decrypt_scenario_steps.h"

#include <algorithm>

#include "creation_times.h"

namespace e2e::scenario {
namespace {

// The files of MakeSourceTree's tree.
constexpr int kTreeFiles = 6;

std::wstring SmkExe()
{
    return UnixToWinePath(E2E_SMK_EXE);
}

// Runs smk.exe with `arguments` (the key comes from its environment variable, as a
// script gives it) and returns its exit status; the run must end.
DWORD RunSmk(const std::vector<std::wstring>& arguments, const std::string& key = kScenarioKey)
{
    SetEnvironmentVariableW(L"SMK_KEY", Utf8ToWide(key).c_str());
    TargetProcess smk = TargetProcess::Start(SmkExe(), arguments);
    const ExitOutcome outcome = smk.WaitForExit();
    SetEnvironmentVariableW(L"SMK_KEY", nullptr);
    EXPECT_TRUE(outcome.exited) << WideToUtf8(BuildCommandLine(SmkExe(), arguments)) << " did not end";
    return outcome.exited ? outcome.exitCode : TargetProcess::kKilledExitCode;
}

// Every stored file of a gathered container against the source it came from.
void ExpectContainerHoldsTree(const StoredContainer& stored, const PlainTree& tree)
{
    ASSERT_EQ(stored.files.size(), tree.files.size());
    for (const StoredEntry& entry : stored.files) {
        ASSERT_GT(entry.path.size(), tree.sentFolder.size()) << WideToUtf8(entry.path);
        EXPECT_EQ(entry.path.substr(0, tree.sentFolder.size() + 1), tree.sentFolder + L"\\") << WideToUtf8(entry.path);
        const std::wstring relative = entry.path.substr(tree.sentFolder.size() + 1);
        ASSERT_TRUE(tree.before.count(relative)) << WideToUtf8(entry.path) << " is no file of the tree";
        ExpectEntryMatchesSource(entry, tree.before.at(relative), tree.sentFolder + L"\\" + relative);
    }
}

// The tree restored below `restoreFolder` as a gathered container brings it back:
// the folders, the empty one included, and nothing else.
void ExpectOnlyTheTreeBelow(const PlainTree& tree, const std::wstring& restoreFolder)
{
    for (const std::wstring& folder : SourceTreeFolders()) {
        EXPECT_TRUE(FolderExists(restoreFolder + L"\\proj" + folder)) << WideToUtf8(restoreFolder + folder);
    }
    std::vector<std::wstring> expected = {L"proj\\", L"proj\\資料\\", L"proj\\空のフォルダ\\"};
    for (const SourceFile& file : tree.files) expected.push_back(L"proj\\" + file.relative);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(NamesBelow(restoreFolder), expected);
}

// Where each file's single-file container lies below `folder` (the counterpart of the
// sent folder), and where the file comes back beside it.
std::wstring SingleContainerOf(const std::wstring& folder, const SourceFile& file)
{
    return folder + L"\\" + file.relative + L".smk";
}

TEST(SmkRoundTripScenario, GatheredContainerMadeBySmkIsRestoredByTheProgramThroughItsDialogs)
{
    MappedDrive drive = MappedDrive::Create();
    const PlainTree tree = MakePlainTree(drive);
    CreateFolders(drive.Path(L"OUT"));
    const std::wstring containerPath = drive.Path(L"OUT\\端末で集約.smk");
    ASSERT_EQ(RunSmk({L"create", L"-q", L"-o", containerPath, tree.sentFolder}), 0u);
    const StoredContainer stored = ReadContainerFile(containerPath);
    ASSERT_NO_FATAL_FAILURE(ExpectContainerHoldsTree(stored, tree));

    const std::wstring restoreFolder = drive.Path(L"RESTORE");
    CreateFolders(restoreFolder);
    TargetProcess vornakel = StartVornakel({containerPath});
    HWND result = RestoreInto(vornakel, restoreFolder);
    ASSERT_TRUE(result);
    const std::vector<std::string> lines = SplitLines(ResultText(result));
    const std::vector<std::string> opening = RestoreOpening(containerPath, kTreeFiles, restoreFolder);
    ASSERT_GE(lines.size(), opening.size()) << ResultText(result);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + opening.size()), opening);
    EXPECT_EQ(SortedLinesFrom(lines, opening.size()), SortedFileLines(tree, "Success >>> ")) << ResultText(result);
    SaveWindowPicture(result, PicturePath(L"smk_made_gathered_restored.png"));
    CloseResultAndExpectExit(vornakel, result);

    ExpectTreeRestored(tree, restoreFolder + L"\\proj", stored);
    ExpectOnlyTheTreeBelow(tree, restoreFolder);
}

// The passphrase of the sealed scenario: kana and kanji, as a person types them.
constexpr char kPassphrase[] = "ひらがなと漢字の合言葉";

TEST(SmkRoundTripScenario, SealedContainerMadeBySmkIsRestoredByTheProgramThroughThePassphraseDialog)
{
    MappedDrive drive = MappedDrive::Create();
    const PlainTree tree = MakePlainTree(drive);
    CreateFolders(drive.Path(L"OUT"));
    const std::wstring containerPath = drive.Path(L"OUT\\封印.smkx");
    // The derivation of new containers, 600,000 rounds: the program reads what smk makes.
    ASSERT_EQ(RunSmk({L"create", L"-q", L"--sealed", L"-o", containerPath, tree.sentFolder}, kPassphrase), 0u);

    const std::wstring restoreFolder = drive.Path(L"RESTORE");
    CreateFolders(restoreFolder);
    TargetProcess vornakel = StartVornakel({containerPath});
    HWND keyDialog = WaitForDecryptKeyDialog(vornakel);
    ASSERT_TRUE(keyDialog) << WideToUtf8(DescribeWindows(vornakel.Id()));
    EXPECT_EQ(WideToUtf8(GetText(Control(keyDialog, IDC_KEY2_PROMPT))), "復号キー（８～６４文字）を入力してください。");
    EXPECT_EQ(WideToUtf8(GetText(Control(keyDialog, IDC_KEY2_TARGET))), WideToUtf8(containerPath));
    EnterDecryptionKey(keyDialog, kPassphrase, std::nullopt, L"smk_made_sealed_key_dialog.png");
    HWND browser = WaitForFolderBrowser(vornakel);
    ASSERT_TRUE(browser) << WideToUtf8(DescribeWindows(vornakel.Id()));
    ChooseFolder(vornakel, browser, restoreFolder);
    HWND result = WaitForResultDialog(vornakel);
    ASSERT_TRUE(result) << WideToUtf8(DescribeWindows(vornakel.Id()));
    const std::vector<std::string> lines = SplitLines(ResultText(result));
    const std::vector<std::string> opening = RestoreOpening(containerPath, kTreeFiles, restoreFolder);
    ASSERT_GE(lines.size(), opening.size()) << ResultText(result);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + opening.size()), opening);
    EXPECT_EQ(SortedLinesFrom(lines, opening.size()), SortedFileLines(tree, "Success >>> ")) << ResultText(result);
    SaveWindowPicture(result, PicturePath(L"smk_made_sealed_restored.png"));
    CloseResultAndExpectExit(vornakel, result);

    for (const SourceFile& file : tree.files) {
        const std::wstring restored = restoreFolder + L"\\proj\\" + file.relative;
        const std::string name = WideToUtf8(restored);
        const FileState& source = tree.before.at(file.relative);
        ASSERT_TRUE(FileExists(restored)) << name << " was not restored";
        const FileState times = ReadTimesAndAttributes(restored);
        EXPECT_TRUE(ReadFileBytes(restored) == source.bytes) << name;
        EXPECT_EQ(times.attributes, source.attributes) << name;
        EXPECT_EQ(UnixSeconds(times.write), UnixSeconds(source.write)) << name << ": write time";
    }
    ExpectOnlyTheTreeBelow(tree, restoreFolder);
}

TEST(SmkRoundTripScenario, SingleFileContainersMadeBySmkAreRestoredByTheProgramBesideThemselves)
{
    MappedDrive drive = MappedDrive::Create();
    const PlainTree tree = MakePlainTree(drive);
    const std::wstring out = drive.Path(L"OUT");
    ASSERT_EQ(RunSmk({L"create", L"-q", L"--each", out, tree.sentFolder}), 0u);
    // The containers mirror the folders below the one that held the sent folder.
    std::vector<std::wstring> containers;
    for (const SourceFile& file : tree.files) containers.push_back(SingleContainerOf(out + L"\\proj", file));

    TargetProcess vornakel = StartVornakel(containers);
    HWND keyDialog = WaitForDecryptKeyDialog(vornakel);
    ASSERT_TRUE(keyDialog) << WideToUtf8(DescribeWindows(vornakel.Id()));
    EnterDecryptionKey(keyDialog, kScenarioKey, true);
    HWND result = WaitForResultDialog(vornakel);
    ASSERT_TRUE(result) << WideToUtf8(DescribeWindows(vornakel.Id()));
    std::vector<std::string> expected;
    for (size_t i = 0; i < containers.size(); ++i) {
        const std::wstring& container = containers[i];
        const std::vector<std::string> opening =
            RestoreOpening(container, 1, container.substr(0, container.find_last_of(L'\\')));
        expected.insert(expected.end(), opening.begin(), opening.end());
        const std::wstring& relative = tree.files[i].relative;
        expected.push_back("Success >>> " + WideToUtf8(relative.substr(relative.find_last_of(L'\\') + 1)));
    }
    EXPECT_EQ(SplitLines(ResultText(result)), expected) << ResultText(result);
    SaveWindowPicture(result, PicturePath(L"smk_made_single_files_restored.png"));
    CloseResultAndExpectExit(vornakel, result);

    for (size_t i = 0; i < containers.size(); ++i) {
        const SourceFile& file = tree.files[i];
        const StoredContainer stored = ReadContainerFile(containers[i]);
        ASSERT_EQ(stored.files.size(), 1u) << WideToUtf8(containers[i]);
        ExpectEntryMatchesSource(stored.files[0], tree.before.at(file.relative),
                                 tree.sentFolder + L"\\" + file.relative);
        ExpectFileRestored(tree.before.at(file.relative), stored.files[0], out + L"\\proj\\" + file.relative);
    }
}

TEST(SmkRoundTripScenario, GatheredContainerMadeByTheProgramIsExtractedBySmkBelowTheGivenFolder)
{
    MappedDrive drive = MappedDrive::Create();
    const PlainTree tree = MakePlainTree(drive);
    CreateFolders(drive.Path(L"OUT"));
    const std::wstring containerPath = drive.Path(L"OUT\\画面で集約.smk");
    EncryptGathered(tree.sentFolder, containerPath);
    const FileState containerBefore = ReadFileState(containerPath);

    const std::wstring restoreFolder = drive.Path(L"RESTORE");
    ASSERT_EQ(RunSmk({L"extract", L"-q", L"-C", restoreFolder, containerPath}), 0u);

    ExpectTreeRestored(tree, restoreFolder + L"\\proj", ReadContainerFile(containerPath));
    ExpectOnlyTheTreeBelow(tree, restoreFolder);
    ExpectSameFileState(containerBefore, ReadFileState(containerPath), containerPath);
    // Where the file system keeps no creation times both sides report the write time:
    // the run says so instead of passing quietly.
    if (!test_support::CreationTimesKept(restoreFolder)) {
        GTEST_SKIP() << test_support::kCreationTimesNotKept << "; everything else in this scenario was checked";
    }
}

TEST(SmkRoundTripScenario, SingleFileContainersMadeByTheProgramAreExtractedBySmkBesideThemselves)
{
    MappedDrive drive = MappedDrive::Create();
    const PlainTree tree = MakePlainTree(drive);
    const std::wstring out = drive.Path(L"OUT");
    CreateFolders(out);
    EncryptSingleFiles(tree.sentFolder, out);
    std::vector<std::wstring> arguments = {L"extract", L"-q"};
    for (const SourceFile& file : tree.files) arguments.push_back(SingleContainerOf(out + L"\\proj", file));

    ASSERT_EQ(RunSmk(arguments), 0u);

    for (const SourceFile& file : tree.files) {
        const StoredContainer stored = ReadContainerFile(SingleContainerOf(out + L"\\proj", file));
        ASSERT_EQ(stored.files.size(), 1u) << WideToUtf8(file.relative);
        ExpectFileRestored(tree.before.at(file.relative), stored.files[0], out + L"\\proj\\" + file.relative);
    }
    // A second run finds every file there and overwrites none of them: status 1.
    const FileState first = ReadFileState(out + L"\\proj\\" + tree.files[0].relative);
    EXPECT_EQ(RunSmk(arguments), 1u);
    ExpectSameFileState(first, ReadFileState(out + L"\\proj\\" + tree.files[0].relative), tree.files[0].relative);
}

TEST(SmkRoundTripScenario, WrongKeyForAContainerOfTheProgramEndsWithStatusTwoAndWritesNothing)
{
    MappedDrive drive = MappedDrive::Create();
    const PlainTree tree = MakePlainTree(drive);
    CreateFolders(drive.Path(L"OUT"));
    const std::wstring containerPath = drive.Path(L"OUT\\鍵違い.smk");
    EncryptGathered(tree.sentFolder, containerPath);
    const std::wstring restoreFolder = drive.Path(L"RESTORE");
    CreateFolders(restoreFolder);

    EXPECT_EQ(RunSmk({L"extract", L"-q", L"-C", restoreFolder, containerPath}, "Machigai99"), 2u);
    EXPECT_EQ(NamesBelow(restoreFolder), std::vector<std::wstring>{});
}

}  // namespace
}  // namespace e2e::scenario
