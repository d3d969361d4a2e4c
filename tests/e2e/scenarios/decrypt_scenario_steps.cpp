/*
 * Drives the program's encryption and decryption dialogs for the scenarios and checks what a
 * restoration leaves on disk. EncryptGathered and EncryptSingleFiles start the program on one
 * input, enter the key, and answer either the Save-As dialog or the folder browser. Both then
 * require a result text with a success line and no error. RestoreInto takes the decryption path
 * the same way. MakePlainTree records each source file's state before any run. ExpectTreeRestored
 * later compares that state with the restored copies, matching them to container entries by
 * relative path.
 */
#include "decrypt_scenario_steps.h"

#include <algorithm>

namespace e2e::scenario {

namespace {

uint64_t Ticks(const FILETIME& time)
{
    // FILETIME counts 100 ns intervals; joining the high and low halves gives the full count, so a
    // whole second is a multiple of 10,000,000.
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

std::wstring NameOf(const std::wstring& relative)
{
    // With no backslash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is
    // the name. "sub\a.txt" gives "a.txt".
    return relative.substr(relative.find_last_of(L'\\') + 1);
}

HWND RequireResult(const TargetProcess& vornakel)
{
    HWND result = WaitForResultDialog(vornakel);
    // ADD_FAILURE records the failure but goes on, so the caller receives null and decides what to
    // do.
    if (!result) ADD_FAILURE() << "no result dialog\n" << WideToUtf8(DescribeWindows(vornakel.Id()));
    return result;
}

void ExpectOnlySuccessLines(const std::string& text)
{
    // Checks the whole result text: no "Error" anywhere and at least one success line.
    EXPECT_EQ(text.find("Error"), std::string::npos) << text;
    EXPECT_NE(text.find("Success >>> "), std::string::npos) << text;
}

}  // namespace

PlainTree MakePlainTree(const MappedDrive& drive, const std::wstring& name)
{
    PlainTree tree;
    tree.sentFolder = drive.Path(L"DATA\\" + name);
    tree.files = MakeSourceTree(tree.sentFolder);
    for (const SourceFile& file : tree.files)
        tree.before[file.relative] = ReadFileState(tree.sentFolder + L"\\" + file.relative);
    return tree;
}

void EncryptGathered(const std::wstring& input, const std::wstring& containerPath, const std::string& key)
{
    TargetProcess vornakel = StartVornakel({input});
    EnterKey(vornakel, key, true);
    HWND saveAs = WaitForFileDialog(vornakel);
    // ASSERT_TRUE here returns only from this helper; the calling test goes on unless it checks
    // for a fatal failure.
    ASSERT_TRUE(saveAs) << WideToUtf8(DescribeWindows(vornakel.Id()));
    SaveAs(saveAs, containerPath);
    HWND result = RequireResult(vornakel);
    ASSERT_TRUE(result);
    ExpectOnlySuccessLines(ResultText(result));
    CloseResultAndExpectExit(vornakel, result);
    ASSERT_TRUE(FileExists(containerPath)) << WideToUtf8(containerPath);
}

void EncryptSingleFiles(const std::wstring& input, const std::wstring& destination, const std::string& key)
{
    TargetProcess vornakel = StartVornakel({input});
    EnterKey(vornakel, key, false);
    HWND browser = WaitForFolderBrowser(vornakel);
    ASSERT_TRUE(browser) << WideToUtf8(DescribeWindows(vornakel.Id()));
    ChooseFolder(vornakel, browser, destination);
    HWND result = RequireResult(vornakel);
    ASSERT_TRUE(result);
    ExpectOnlySuccessLines(ResultText(result));
    CloseResultAndExpectExit(vornakel, result);
}

HWND WaitForDecryptKeyDialog(const TargetProcess& vornakel)
{
    return WaitForDialog(vornakel, kDecryptKeyCaption);
}

void EnterDecryptionKey(HWND dialog, const std::string& key, std::optional<bool> sameKeyForAll,
                        const std::wstring& pictureName)
{
    ASSERT_TRUE(dialog);
    TypeText(Control(dialog, IDC_KEY2_EDIT), Utf8ToWide(key));
    // The check box is clicked only when a value is given; nullopt leaves the dialog's own
    // setting.
    if (sameKeyForAll) {
        ClickToCheckState(Control(dialog, IDC_KEY2_SAME_KEY_CHECK), *sameKeyForAll);
        EXPECT_EQ(GetCheckState(Control(dialog, IDC_KEY2_SAME_KEY_CHECK)),
                  *sameKeyForAll ? BST_CHECKED : BST_UNCHECKED);
    }
    // Taken after typing and setting the box but before OK, so the picture shows the filled-in
    // dialog.
    if (!pictureName.empty()) SaveWindowPicture(dialog, PicturePath(pictureName));
    ClickButton(dialog, IDOK);
    ASSERT_TRUE(WaitForWindowToClose(dialog));
}

HWND RestoreInto(const TargetProcess& vornakel, const std::wstring& folder)
{
    // If no key dialog came, EnterDecryptionKey records a fatal failure and returns, and this
    // function still goes on to wait for the browser.
    EnterDecryptionKey(WaitForDecryptKeyDialog(vornakel), kScenarioKey);
    HWND browser = WaitForFolderBrowser(vornakel);
    if (browser == nullptr) {
        ADD_FAILURE() << "no folder browser: " << WideToUtf8(DescribeWindows(vornakel.Id()));
        return nullptr;
    }
    ChooseFolder(vornakel, browser, folder);
    HWND result = WaitForResultDialog(vornakel);
    if (result == nullptr) ADD_FAILURE() << "no result dialog: " << WideToUtf8(DescribeWindows(vornakel.Id()));
    return result;
}

std::vector<std::string> RestoreOpening(const std::wstring& containerPath, int fileCount,
                                        const std::wstring& destination)
{
    // The empty strings are the blank lines before and after the block; the lines must match the
    // program's text one for one.
    return {"",
            "暗号ファイルを復号します。",
            "暗号ファイル名：" + WideToUtf8(containerPath),
            "ファイル数：" + std::to_string(fileCount),
            "保存フォルダ：" + WideToUtf8(destination),
            ""};
}

std::vector<std::string> SortedLinesFrom(const std::vector<std::string>& lines, size_t first)
{
    // Clamping `first` turns a result shorter than `first` into an empty list instead of an
    // out-of-range iterator. With 3 lines and first = 6, the result is empty.
    std::vector<std::string> rest(lines.begin() + static_cast<std::ptrdiff_t>(std::min(first, lines.size())),
                                  lines.end());
    std::sort(rest.begin(), rest.end());
    return rest;
}

std::vector<std::string> SortedFileLines(const PlainTree& tree, const std::string& prefix)
{
    std::vector<std::string> lines;
    // Uses the file name only, so two files with the same name in different folders give two equal
    // lines.
    for (const SourceFile& file : tree.files) lines.push_back(prefix + WideToUtf8(NameOf(file.relative)));
    std::sort(lines.begin(), lines.end());
    return lines;
}

void ExpectFileRestored(const FileState& source, const StoredEntry& entry, const std::wstring& restoredPath)
{
    const std::string name = WideToUtf8(restoredPath);
    ASSERT_TRUE(FileExists(restoredPath)) << name << " was not restored";
    // Times before content: reading the content may move the access time.
    const FileState times = ReadTimesAndAttributes(restoredPath);
    const std::string bytes = ReadFileBytes(restoredPath);
    // EXPECT_TRUE on the comparison, rather than EXPECT_EQ, keeps the file contents out of the
    // failure message.
    EXPECT_TRUE(bytes == source.bytes) << name << ": restored bytes differ from the source";
    EXPECT_EQ(times.attributes, source.attributes) << name;
    EXPECT_EQ(UnixSeconds(times.write), UnixSeconds(source.write)) << name << ": write time";
    EXPECT_EQ(UnixSeconds(times.creation), UnixSeconds(source.creation)) << name << ": creation time";
    // The access time is checked against the value the container stored, not against the source's
    // recorded state.
    EXPECT_EQ(UnixSeconds(times.access), entry.accessTime) << name << ": access time";
    // A whole second is 10,000,000 ticks, so any remainder means a fraction of a second survived.
    EXPECT_EQ(Ticks(times.write) % 10000000ULL, 0u) << name << ": write time is not the stored whole second";
}

void ExpectTreeRestored(const PlainTree& tree, const std::wstring& restoredFolder, const StoredContainer& stored)
{
    std::map<std::wstring, const StoredEntry*> entries;
    // Strips the sent folder and its following backslash, so "D:\DATA\proj\sub\a.txt" becomes
    // "sub\a.txt", the form of SourceFile::relative.
    for (const StoredEntry& entry : stored.files) entries[entry.path.substr(tree.sentFolder.size() + 1)] = &entry;
    for (const SourceFile& file : tree.files) {
        // Stops at the first source file with no entry, because the comparison below needs that
        // entry.
        ASSERT_TRUE(entries.count(file.relative)) << WideToUtf8(file.relative) << " has no entry";
        ExpectFileRestored(tree.before.at(file.relative), *entries.at(file.relative),
                           restoredFolder + L"\\" + file.relative);
    }
}

}  // namespace e2e::scenario
