// Encryption from end to end through the real dialogs: a folder tree sent to
// vornakel.exe becomes one gathered container or one container per file. The
// containers are read back with the scenarios' own reader and compared with the
// sources, which must be left exactly as they were.
#include "encrypt_scenario_steps.h"

#include <algorithm>
#include <map>

namespace e2e::scenario {
namespace {

// The tree of every scenario here, with its state before the run.
struct SourceTree {
    // The one folder given to the program on its command line; every source file's full path is
    // this folder, a backslash and the file's relative path.
    std::wstring sentFolder;  // D:\DATA\proj, the one input
    // The parent of the sent folder. Every stored file and folder entry must record it as its
    // base, so names inside a container still begin with the sent folder's own name.
    std::wstring baseFolder;  // D:\DATA
    std::vector<SourceFile> files;
    // State of each source file, read once the tree is fully written and before any run.
    // ExpectSourcesUnchanged and the entry checks compare against this.
    std::map<std::wstring, FileState> before;   // by full path
    std::map<std::wstring, FileState> folders;  // by full path, no content
};

// Writes the tree on the mapped drive, then records file and folder states. The states are read
// only after every file exists, so later comparisons see the finished tree.
SourceTree MakeTree(const MappedDrive& drive)
{
    SourceTree tree;
    tree.baseFolder = drive.Path(L"DATA");
    tree.sentFolder = drive.Path(L"DATA\\proj");
    tree.files = MakeSourceTree(tree.sentFolder);
    for (const SourceFile& file : tree.files) {
        const std::wstring path = tree.sentFolder + L"\\" + file.relative;
        tree.before[path] = ReadFileState(path);
    }
    // Each suffix is appended with no separator, so each one carries its own leading backslash.
    // The gathered test requires the sent folder itself among the stored folders, so one suffix is
    // empty.
    for (const std::wstring& sub : SourceTreeFolders())
        tree.folders[tree.sentFolder + sub] = ReadTimesAndAttributes(tree.sentFolder + sub);
    return tree;
}

std::wstring NameOf(const std::wstring& relative)
{
    // For a name without a backslash, find_last_of gives npos and npos + 1 wraps to 0, so the
    // whole string comes back; "sub\b.txt" gives "b.txt".
    return relative.substr(relative.find_last_of(L'\\') + 1);
}

// The result lines after the opening block, sorted: the order of files is the file
// system's, which a scenario does not fix.
std::vector<std::string> SortedLinesAfter(const std::vector<std::string>& lines, size_t first)
{
    // Clamping first to the line count keeps the start iterator within the vector. A result
    // shorter than the opening block yields an empty list, not undefined behaviour.
    std::vector<std::string> rest(lines.begin() + static_cast<std::ptrdiff_t>(std::min(first, lines.size())),
                                  lines.end());
    std::sort(rest.begin(), rest.end());
    return rest;
}

// Builds one expected line per source file, prefix + base name + suffix, sorted the same way as
// SortedLinesAfter so the two lists compare regardless of scan order.
std::vector<std::string> SortedLinesFor(const SourceTree& tree, const std::string& prefix, const std::wstring& suffix)
{
    std::vector<std::string> lines;
    for (const SourceFile& file : tree.files) lines.push_back(prefix + WideToUtf8(NameOf(file.relative) + suffix));
    std::sort(lines.begin(), lines.end());
    return lines;
}

void ExpectSourcesUnchanged(const SourceTree& tree)
{
    for (const auto& [path, state] : tree.before) ExpectSameFileState(state, ReadFileState(path), path);
}

// An entry is expected to be stored with wide names only when its relative path contains this
// Hangul text.
bool IsHangulName(const std::wstring& relative)
{
    return relative.find(L"한국어") != std::wstring::npos;
}

// The figure a gathered container's byte total must equal. It is summed in int64_t so a large tree
// cannot overflow an int.
int64_t TotalBytes(const SourceTree& tree)
{
    int64_t total = 0;
    for (const SourceFile& file : tree.files) total += static_cast<int64_t>(file.bytes.size());
    return total;
}

// The key check text is stored as Base64 and must decode to the scenario key. The header key text
// must match HeaderKeyInEffect.
void ExpectKeyAndHeaderKey(const StoredContainer& container)
{
    EXPECT_EQ(DecodeBase64(container.keyCheckText), kScenarioKey);
    EXPECT_EQ(container.headerKeyText, HeaderKeyInEffect());
}

TEST(EncryptRunScenario, GatheredRunStoresEveryFileThenEveryFolder)
{
    MappedDrive drive = MappedDrive::Create();
    const SourceTree tree = MakeTree(drive);
    CreateFolders(drive.Path(L"OUT"));
    // This name differs from the one the dialog proposes, so the run shows that the typed name,
    // not the default, is used.
    const std::wstring containerPath = drive.Path(L"OUT\\集約.smk");

    TargetProcess vornakel = StartVornakel({tree.sentFolder});
    EnterKey(vornakel, kScenarioKey, true, L"encrypt_key_dialog.png");
    HWND saveAs = WaitForFileDialog(vornakel);
    ASSERT_TRUE(saveAs) << WideToUtf8(DescribeWindows(vornakel.Id()));
    // The dialog proposes the sent folder's name plus .smk.
    EXPECT_EQ(WideToUtf8(GetFileDialogName(saveAs)), "proj.smk");
    SaveAs(saveAs, containerPath);

    HWND result = WaitForResultDialog(vornakel);
    ASSERT_TRUE(result) << WideToUtf8(DescribeWindows(vornakel.Id()));
    const std::vector<std::string> lines = SplitLines(ResultText(result));
    const std::vector<std::string> opening = {"",
                                              "暗号ファイルを作成します。",
                                              "ファイル数：6",
                                              "保存フォルダ：" + WideToUtf8(drive.Path(L"OUT\\")),
                                              "暗号ファイル名：集約.smk",
                                              ""};
    ASSERT_GE(lines.size(), opening.size()) << ResultText(result);
    // Taking six lines is valid because the ASSERT_GE above stops the test on a shorter result.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6), opening);
    EXPECT_EQ(SortedLinesAfter(lines, opening.size()), SortedLinesFor(tree, "Success >>> ", L""));
    SaveWindowPicture(result, PicturePath(L"encrypt_result_gathered.png"));
    SaveMainWindowPicture(vornakel, L"encrypt_main_window.png");
    CloseResultAndExpectExit(vornakel, result);

    const StoredContainer container = ReadContainerFile(containerPath);
    // 'Y' marks a gathered container; the single-file test expects 'N'.
    EXPECT_EQ(container.kind, 'Y');
    EXPECT_EQ(container.fileCount, static_cast<int32_t>(tree.files.size()));
    EXPECT_EQ(container.byteTotal, TotalBytes(tree));
    ExpectKeyAndHeaderKey(container);

    std::map<std::wstring, const StoredEntry*> stored;
    // Entries are keyed by path, so a duplicate collapses into one. The size check below then
    // fails, catching both duplicates and missing entries.
    for (const StoredEntry& entry : container.files) stored[entry.path] = &entry;
    ASSERT_EQ(stored.size(), tree.files.size());
    for (const SourceFile& file : tree.files) {
        const std::wstring path = tree.sentFolder + L"\\" + file.relative;
        ASSERT_TRUE(stored.count(path)) << WideToUtf8(path) << " has no entry";
        const StoredEntry& entry = *stored[path];
        EXPECT_EQ(entry.base, tree.baseFolder);
        EXPECT_EQ(entry.wideNames, IsHangulName(file.relative)) << WideToUtf8(path);
        ExpectEntryMatchesSource(entry, tree.before.at(path), path);
    }

    std::vector<std::wstring> folderPaths;
    for (const StoredEntry& folder : container.folders) {
        folderPaths.push_back(folder.path);
        EXPECT_EQ(folder.size, 0) << WideToUtf8(folder.path);
        EXPECT_NE(folder.attributes & FILE_ATTRIBUTE_DIRECTORY, 0u) << WideToUtf8(folder.path);
        EXPECT_EQ(folder.modeBits & 0xF000, 0x4000) << WideToUtf8(folder.path);
        EXPECT_EQ(folder.base, tree.baseFolder);
        // Folder entries carry what the scan recorded of the folder.
        const auto source = tree.folders.find(folder.path);
        // A folder with no recorded state skips the attribute and time checks. The path list
        // comparison below still catches it if it should not be there.
        if (source == tree.folders.end()) continue;
        EXPECT_EQ(folder.attributes, source->second.attributes) << WideToUtf8(folder.path);
        // Stored times are Unix seconds, so the recorded FILETIME values are converted before
        // comparing.
        EXPECT_EQ(folder.writeTime, UnixSeconds(source->second.write)) << WideToUtf8(folder.path);
        EXPECT_EQ(folder.creationTime, UnixSeconds(source->second.creation)) << WideToUtf8(folder.path);
    }
    std::vector<std::wstring> expectedFolders;
    for (const std::wstring& sub : SourceTreeFolders()) expectedFolders.push_back(tree.sentFolder + sub);
    std::sort(folderPaths.begin(), folderPaths.end());
    std::sort(expectedFolders.begin(), expectedFolders.end());
    EXPECT_EQ(folderPaths, expectedFolders);
    // The sent folder comes after the folders below it.
    ASSERT_FALSE(container.folders.empty());
    // Folders are ordered deepest first, so the sent folder is stored last.
    EXPECT_EQ(container.folders.back().path, tree.sentFolder);

    ExpectSourcesUnchanged(tree);
}

// One single-file run of the tree into `destination`; returns the result lines.
std::vector<std::string> RunSingleFile(const SourceTree& tree, const std::wstring& destination,
                                       const std::wstring& resultPicture = {})
{
    // Passing false to EnterKey selects the single-file run, which shows a folder browser instead
    // of a Save-As dialog.
    TargetProcess vornakel = StartVornakel({tree.sentFolder});
    EnterKey(vornakel, kScenarioKey, false);
    HWND browser = WaitForFolderBrowser(vornakel);
    // ASSERT cannot be used in a function that returns a value, so a failure is recorded and an
    // empty list returned. The caller's ASSERT_GE on the line count then stops the test.
    if (!browser) {
        ADD_FAILURE() << "no folder browser\n" << WideToUtf8(DescribeWindows(vornakel.Id()));
        return {};
    }
    ChooseFolder(vornakel, browser, destination);
    HWND result = WaitForResultDialog(vornakel);
    if (!result) {
        ADD_FAILURE() << "no result dialog\n" << WideToUtf8(DescribeWindows(vornakel.Id()));
        return {};
    }
    std::vector<std::string> lines = SplitLines(ResultText(result));
    if (!resultPicture.empty()) SaveWindowPicture(result, PicturePath(resultPicture));
    CloseResultAndExpectExit(vornakel, result);
    return lines;
}

// Unlike the gathered opening, this block has five lines with no container name line.
std::vector<std::string> SingleFileOpening(const std::wstring& destination)
{
    return {"", "暗号ファイルを作成します。", "ファイル数：6", "保存フォルダ：" + WideToUtf8(destination), ""};
}

std::wstring ContainerPathFor(const std::wstring& destination, const SourceFile& file)
{
    // The container mirrors the source below the destination: the sent folder's name, the relative
    // path, then .smk. For example, sub\b.txt becomes destination\proj\sub\b.txt.smk.
    return destination + L"\\proj\\" + file.relative + L".smk";
}

TEST(EncryptRunScenario, SingleFileRunMirrorsTheTreeBelowTheChosenFolder)
{
    MappedDrive drive = MappedDrive::Create();
    const SourceTree tree = MakeTree(drive);
    const std::wstring destination = drive.Path(L"OUT\\個別");
    CreateFolders(destination);

    const std::vector<std::string> lines = RunSingleFile(tree, destination, L"encrypt_result_single_file.png");
    const std::vector<std::string> opening = SingleFileOpening(destination);
    ASSERT_GE(lines.size(), opening.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5), opening);
    EXPECT_EQ(SortedLinesAfter(lines, opening.size()), SortedLinesFor(tree, "Success >>> ", L""));

    for (const SourceFile& file : tree.files) {
        const std::wstring source = tree.sentFolder + L"\\" + file.relative;
        const std::wstring containerPath = ContainerPathFor(destination, file);
        SCOPED_TRACE(WideToUtf8(containerPath));
        ASSERT_TRUE(FileExists(containerPath));
        const StoredContainer container = ReadContainerFile(containerPath);
        EXPECT_EQ(container.kind, 'N');
        EXPECT_EQ(container.fileCount, 1);
        EXPECT_EQ(container.byteTotal, static_cast<int64_t>(file.bytes.size()));
        ExpectKeyAndHeaderKey(container);
        EXPECT_TRUE(container.folders.empty());
        ASSERT_EQ(container.files.size(), 1u);
        EXPECT_EQ(container.files[0].path, source);
        EXPECT_EQ(container.files[0].base, tree.baseFolder);
        EXPECT_EQ(container.files[0].wideNames, IsHangulName(file.relative));
        ExpectEntryMatchesSource(container.files[0], tree.before.at(source), source);
    }
    // Single-file containers mirror folders that hold files; an empty folder gets none.
    EXPECT_FALSE(FolderExists(destination + L"\\proj\\空のフォルダ"));
    ExpectSourcesUnchanged(tree);
}

TEST(EncryptRunScenario, SecondSingleFileRunSkipsEveryFileAndChangesNothing)
{
    MappedDrive drive = MappedDrive::Create();
    const SourceTree tree = MakeTree(drive);
    const std::wstring destination = drive.Path(L"OUT");
    CreateFolders(destination);
    // The first run's lines are ignored; its containers are checked one by one just below.
    RunSingleFile(tree, destination);

    std::map<std::wstring, FileState> containersBefore;
    for (const SourceFile& file : tree.files) {
        const std::wstring path = ContainerPathFor(destination, file);
        ASSERT_TRUE(FileExists(path)) << WideToUtf8(path);
        containersBefore[path] = ReadFileState(path);
    }
    // The whole drive: the destination, where the run probes whether it may write,
    // the sources, and the root.
    const std::wstring root = std::wstring{drive.Letter(), L':'};
    // The listing covers the whole drive, so a probe file or folder left anywhere by the second
    // run shows up as a difference.
    const std::vector<std::wstring> namesBefore = NamesBelow(root);

    const std::vector<std::string> lines = RunSingleFile(tree, destination, L"encrypt_result_second_run.png");
    const std::vector<std::string> opening = SingleFileOpening(destination);
    ASSERT_GE(lines.size(), opening.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5), opening);
    // Every container from the first run already exists, so each file is expected as "Skip ---> "
    // plus its container name.
    EXPECT_EQ(SortedLinesAfter(lines, opening.size()), SortedLinesFor(tree, "Skip ---> ", L".smk"));

    // Skipped containers must keep their bytes and times, not only their names.
    for (const auto& [path, state] : containersBefore) ExpectSameFileState(state, ReadFileState(path), path);
    EXPECT_EQ(NamesBelow(root), namesBefore) << "the second run added or removed a file or folder";
    ExpectSourcesUnchanged(tree);
}

}  // namespace
}  // namespace e2e::scenario
