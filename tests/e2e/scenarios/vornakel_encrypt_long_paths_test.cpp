// Paths that do not fit the entry table's 259 characters, through the real program:
// a cut path names another file or folder, so such a path is left out, named in the
// result log with its whole text, and the rest of the run goes on. The container is
// restored again, and exactly the files that fit come back.
#include "decrypt_scenario_steps.h"

#include <algorithm>

namespace e2e::scenario {
namespace {

constexpr char kTooLongPrefix[] = "Warning：パスが長すぎるため暗号化の対象外としました。---> ";

// A name of exactly `length` characters that ends in `tail`.
std::wstring NameOfLength(size_t length, const std::wstring& tail)
{
    return std::wstring(length - tail.size(), L'x') + tail;
}

// One file or folder of the tree: where it is, and whether the run may take it.
struct PathCase {
    const char* what;
    std::wstring path;
    bool isFolder;
    bool fits;
};

// D:\L\scan is sent as a folder, D:\L\bak\...txt.bak (263 characters) as a file;
// both lie in D:\L, the base of the gathered container.
struct LongTree {
    std::wstring scanFolder;
    std::wstring bakInput;
    std::wstring besideBak;   // ...txt, 259 characters: given to nobody, stored by nobody
    std::wstring deepFolder;  // 200 characters, below the scanned folder
    std::vector<PathCase> cases;
};

LongTree MakeLongTree(const MappedDrive& drive)
{
    LongTree tree;
    tree.scanFolder = drive.Path(L"L\\scan");
    tree.deepFolder = tree.scanFolder + L"\\" + NameOfLength(200 - tree.scanFolder.size() - 1, L"deep");
    const std::wstring deep = tree.deepFolder + L"\\";
    const std::wstring report = deep + NameOfLength(259 - deep.size(), L"report.txt");
    tree.cases = {
        {"a short file", tree.scanFolder + L"\\short.txt", false, true},
        {"a file of 259 characters", report, false, true},
        // Cut to 259 characters, both of these were the file above.
        {"a file of 261 characters, report.txt.1", report + L".1", false, false},
        {"a file of 261 characters, report.txt.2", report + L".2", false, false},
        {"a file of 260 characters", deep + NameOfLength(260 - deep.size(), L"260.txt"), false, false},
        {"a file of 277 characters", deep + NameOfLength(277 - deep.size(), L"277.txt"), false, false},
        {"a folder of 271 characters", deep + NameOfLength(271 - deep.size(), L"folder"), true, false},
    };
    const std::wstring bakFolder = drive.Path(L"L\\bak\\");
    tree.besideBak = bakFolder + NameOfLength(259 - bakFolder.size(), L".txt");
    tree.bakInput = tree.besideBak + L".bak";

    CreateFolders(tree.deepFolder);
    CreateFolders(drive.Path(L"L\\bak"));
    for (const PathCase& item : tree.cases) {
        if (item.isFolder) {
            CreateFolders(item.path);
            WriteNewFile(item.path + L"\\inside.txt", "below a folder whose path is too long\r\n");
        } else {
            WriteNewFile(item.path, "content of " + std::string(item.what) + "\r\n");
        }
    }
    WriteNewFile(tree.besideBak, "the file a cut .bak path would name\r\n");
    WriteNewFile(tree.bakInput, "the .bak file that was sent\r\n");
    return tree;
}

std::wstring LastName(const std::wstring& path)
{
    return path.substr(path.find_last_of(L'\\') + 1);
}

TEST(EncryptLongPathsScenario, PathsThatDoNotFitAreNamedLeftOutAndTheRestIsStoredAndRestored)
{
    MappedDrive drive = MappedDrive::Create();
    const LongTree tree = MakeLongTree(drive);
    for (const PathCase& item : tree.cases)
        ASSERT_TRUE(item.isFolder ? FolderExists(item.path) : FileExists(item.path)) << item.what;
    ASSERT_EQ(tree.bakInput.size(), 263u);
    std::map<std::wstring, FileState> before;
    for (const PathCase& item : tree.cases)
        if (!item.isFolder) before[item.path] = ReadFileState(item.path);
    before[tree.besideBak] = ReadFileState(tree.besideBak);
    before[tree.bakInput] = ReadFileState(tree.bakInput);
    CreateFolders(drive.Path(L"OUT"));
    const std::wstring containerPath = drive.Path(L"OUT\\cut.smk");

    // Encryption: gathered, the folder and the .bak file together.
    {
        TargetProcess vornakel = StartVornakel({tree.scanFolder, tree.bakInput});
        EnterKey(vornakel, kScenarioKey, true);
        HWND saveAs = WaitForFileDialog(vornakel);
        ASSERT_TRUE(saveAs) << WideToUtf8(DescribeWindows(vornakel.Id()));
        SaveAs(saveAs, containerPath);
        HWND result = WaitForResultDialog(vornakel);
        ASSERT_TRUE(result) << WideToUtf8(DescribeWindows(vornakel.Id()));
        const std::vector<std::string> lines = SplitLines(ResultText(result));
        const std::vector<std::string> opening = {"",
                                                  "暗号ファイルを作成します。",
                                                  "ファイル数：2",
                                                  "保存フォルダ：" + WideToUtf8(drive.Path(L"OUT\\")),
                                                  "暗号ファイル名：cut.smk",
                                                  ""};
        ASSERT_GE(lines.size(), opening.size()) << ResultText(result);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6), opening);
        std::vector<std::string> expected = {kTooLongPrefix + WideToUtf8(tree.bakInput)};
        for (const PathCase& item : tree.cases) {
            expected.push_back(item.fits ? "Success >>> " + WideToUtf8(LastName(item.path))
                                         : kTooLongPrefix + WideToUtf8(item.path));
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(SortedLinesFrom(lines, opening.size()), expected) << ResultText(result);
        SaveWindowPicture(result, PicturePath(L"long_paths_encrypt_result.png"));
        CloseResultAndExpectExit(vornakel, result);
    }

    // The container holds the files and folders that fit, under their whole names.
    const StoredContainer stored = ReadContainerFile(containerPath);
    std::vector<std::wstring> storedFiles;
    for (const StoredEntry& entry : stored.files) {
        storedFiles.push_back(entry.path);
        EXPECT_EQ(entry.base, drive.Path(L"L"));
        ASSERT_TRUE(before.count(entry.path)) << WideToUtf8(entry.path) << " is no source";
        ExpectEntryMatchesSource(entry, before.at(entry.path), entry.path);
    }
    std::vector<std::wstring> expectedFiles;
    for (const PathCase& item : tree.cases)
        if (item.fits && !item.isFolder) expectedFiles.push_back(item.path);
    std::sort(storedFiles.begin(), storedFiles.end());
    std::sort(expectedFiles.begin(), expectedFiles.end());
    EXPECT_EQ(storedFiles, expectedFiles);
    EXPECT_EQ(stored.fileCount, static_cast<int32_t>(expectedFiles.size()));
    std::vector<std::wstring> storedFolders;
    for (const StoredEntry& folder : stored.folders) {
        storedFolders.push_back(folder.path);
        EXPECT_NE(folder.attributes, INVALID_FILE_ATTRIBUTES) << WideToUtf8(folder.path);
        EXPECT_NE(folder.attributes & FILE_ATTRIBUTE_DIRECTORY, 0u) << WideToUtf8(folder.path);
        EXPECT_EQ(folder.modeBits & 0xF000, 0x4000) << WideToUtf8(folder.path);
        EXPECT_NE(folder.writeTime, 0) << WideToUtf8(folder.path);
    }
    EXPECT_EQ(storedFolders, (std::vector<std::wstring>{tree.deepFolder, tree.scanFolder}));
    for (const auto& [path, state] : before) ExpectSameFileState(state, ReadFileState(path), path);

    // Restoration below D:\R gives exactly the files that fit, with their folders.
    const std::wstring restoreFolder = drive.Path(L"R");
    CreateFolders(restoreFolder);
    {
        TargetProcess vornakel = StartVornakel({containerPath});
        HWND result = RestoreInto(vornakel, restoreFolder);
        ASSERT_TRUE(result);
        const std::vector<std::string> lines = SplitLines(ResultText(result));
        const std::vector<std::string> opening =
            RestoreOpening(containerPath, static_cast<int>(expectedFiles.size()), restoreFolder);
        ASSERT_GE(lines.size(), opening.size()) << ResultText(result);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6), opening);
        std::vector<std::string> expected;
        for (const std::wstring& path : expectedFiles) expected.push_back("Success >>> " + WideToUtf8(LastName(path)));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(SortedLinesFrom(lines, opening.size()), expected) << ResultText(result);
        SaveWindowPicture(result, PicturePath(L"long_paths_restore_result.png"));
        CloseResultAndExpectExit(vornakel, result);
    }
    // D:\L and D:\R are equally long, so every restored path is its source's length.
    const std::wstring sourceBase = drive.Path(L"L");
    std::vector<std::wstring> expectedNames;
    for (const std::wstring& path : expectedFiles) expectedNames.push_back(path.substr(sourceBase.size() + 1));
    for (const std::wstring& folder : storedFolders)
        expectedNames.push_back(folder.substr(sourceBase.size() + 1) + L"\\");
    std::sort(expectedNames.begin(), expectedNames.end());
    EXPECT_EQ(NamesBelow(restoreFolder), expectedNames);
    for (const StoredEntry& entry : stored.files) {
        ExpectFileRestored(before.at(entry.path), entry, restoreFolder + entry.path.substr(sourceBase.size()));
    }
}

}  // namespace
}  // namespace e2e::scenario
