// Encryption and restoration by an ordinary account on a drive whose root refuses new
// files, into folders of the user's own (D:\work), with the program started from a
// read-only "C:\Program Files\Vornakel": both kinds of encryption and both kinds of
// restoration succeed, and nothing is written outside the chosen destination.
#include "ordinary_user_steps.h"

#include <map>

namespace e2e::scenario {
namespace {

// The stored entries of a container by their path below the sent folder.
std::map<std::wstring, const StoredEntry*> EntriesBelow(const StoredContainer& stored, const std::wstring& sentFolder)
{
    // Keys drop the sent folder and the backslash after it: with a sent folder of 12 characters,
    // each key starts at index 13 of the stored path. Entries with the same key keep only the last
    // one.
    std::map<std::wstring, const StoredEntry*> entries;
    for (const StoredEntry& entry : stored.files) entries[entry.path.substr(sentFolder.size() + 1)] = &entry;
    return entries;
}

TEST_F(OrdinaryUserScenario, SingleFileEncryptionWritesIntoTheUsersFolder)
{
    const std::wstring out = m_drive.Path(L"work\\out");
    CreateFolders(out);
    // Locked after the destination exists and before the program starts, so the run itself meets a
    // root that refuses new files while D:\work still takes them.
    LockDriveRoot();

    TargetProcess vornakel = StartVornakel({m_tree.sentFolder});
    // With false, the program asks for a destination folder, which the browser below answers; the
    // gathered test passes true and gets a save dialog instead.
    EnterKey(vornakel, kScenarioKey, false);
    HWND browser = WaitForFolderBrowser(vornakel);
    ASSERT_TRUE(browser) << WideToUtf8(DescribeWindows(vornakel.Id()));
    ChooseFolder(vornakel, browser, out);
    // Null means that no result came or that the program showed its message box. The failure is
    // already recorded with the reason, and the assertion stops the test.
    HWND result = WaitForResultUnlessRefused(vornakel);
    ASSERT_TRUE(result);
    ExpectOnlySuccess(ResultText(result));
    CloseResultAndExpectExit(vornakel, result);

    for (const SourceFile& file : m_tree.files) {
        // The container mirrors the folder that holds the sent folder: out\proj\<relative>.smk,
        // one for each source file.
        const std::wstring container = out + L"\\proj\\" + file.relative + L".smk";
        ASSERT_TRUE(FileExists(container)) << WideToUtf8(container);
        const StoredContainer stored = ReadContainerFile(container);
        ASSERT_EQ(stored.files.size(), 1u) << WideToUtf8(container);
        ExpectEntryMatchesSource(stored.files[0], m_tree.before.at(file.relative), file.relative);
    }
    // Only the two folders made before the lock may stand in the root; any file the program wrote
    // there would show up in this sorted list.
    EXPECT_EQ(NamesInDriveRoot(), (std::vector<std::wstring>{L"DATA\\", L"work\\"}));
}

TEST_F(OrdinaryUserScenario, GatheredEncryptionIsSavedInTheUsersFolder)
{
    const std::wstring container = m_drive.Path(L"work\\g.smk");
    LockDriveRoot();

    TargetProcess vornakel = StartVornakel({m_tree.sentFolder});
    EnterKey(vornakel, kScenarioKey, true);
    HWND saveAs = WaitForFileDialog(vornakel);
    ASSERT_TRUE(saveAs) << WideToUtf8(DescribeWindows(vornakel.Id()));
    SaveAs(saveAs, container);
    HWND result = WaitForResultUnlessRefused(vornakel);
    ASSERT_TRUE(result);
    ExpectOnlySuccess(ResultText(result));
    CloseResultAndExpectExit(vornakel, result);

    ASSERT_TRUE(FileExists(container));
    const StoredContainer stored = ReadContainerFile(container);
    const auto entries = EntriesBelow(stored, m_tree.sentFolder);
    // Equal counts, together with a key for each file, make entries and source files match one to
    // one.
    ASSERT_EQ(entries.size(), m_tree.files.size());
    for (const SourceFile& file : m_tree.files) {
        ASSERT_TRUE(entries.count(file.relative)) << WideToUtf8(file.relative) << " has no entry";
        ExpectEntryMatchesSource(*entries.at(file.relative), m_tree.before.at(file.relative), file.relative);
    }
    // Nothing but the container is left in the user's folder, so no temporary file of the save
    // remains.
    EXPECT_EQ(NamesBelow(m_work), (std::vector<std::wstring>{L"g.smk"}));
    EXPECT_EQ(NamesInDriveRoot(), (std::vector<std::wstring>{L"DATA\\", L"work\\"}));
}

TEST_F(OrdinaryUserScenario, SingleFileContainerIsRestoredBesideItselfInTheUsersFolder)
{
    // Made while the root still took files, then moved into the user's folder.
    CreateFolders(m_drive.Path(L"made"));
    // This writes below D:\made, a new folder in the root, so it must come before LockDriveRoot;
    // the move then places the container in the user's folder.
    EncryptSingleFiles(m_tree.sentFolder, m_drive.Path(L"made"));
    const SourceFile& file = m_tree.files[0];  // 報告書.txt
    const std::wstring container = m_work + L"\\" + file.relative + L".smk";
    ASSERT_TRUE(MoveFileW(m_drive.Path(L"made\\proj\\" + file.relative + L".smk").c_str(), container.c_str()));
    LockDriveRoot();

    TargetProcess vornakel = StartVornakel({container});
    EnterDecryptionKey(WaitForDecryptKeyDialog(vornakel), kScenarioKey);
    HWND result = WaitForResultUnlessRefused(vornakel);
    ASSERT_TRUE(result);
    std::vector<std::string> expected = RestoreOpening(container, 1, m_work);
    // The whole relative path is used as the name, which holds because the first file lies
    // directly in the sent folder.
    expected.push_back("Success >>> " + WideToUtf8(file.relative));
    EXPECT_EQ(SplitLines(ResultText(result)), expected) << ResultText(result);
    CloseResultAndExpectExit(vornakel, result);

    const StoredContainer stored = ReadContainerFile(container);
    ASSERT_EQ(stored.files.size(), 1u);
    ExpectFileRestored(m_tree.before.at(file.relative), stored.files[0], m_work + L"\\" + file.relative);
    // The restored file lies beside its container and nothing else was written; the bare name
    // sorts before the same name with ".smk".
    EXPECT_EQ(NamesBelow(m_work), (std::vector<std::wstring>{file.relative, file.relative + L".smk"}));
}

TEST_F(OrdinaryUserScenario, GatheredContainerIsRestoredIntoTheUsersFolder)
{
    // Made while the root still took files.
    const std::wstring container = m_work + L"\\集約.smk";
    EncryptGathered(m_tree.sentFolder, container);
    const std::wstring rest = m_work + L"\\rest";
    CreateFolders(rest);
    LockDriveRoot();

    TargetProcess vornakel = StartVornakel({container});
    EnterDecryptionKey(WaitForDecryptKeyDialog(vornakel), kScenarioKey);
    HWND browser = WaitForFolderBrowser(vornakel);
    ASSERT_TRUE(browser) << WideToUtf8(DescribeWindows(vornakel.Id()));
    ChooseFolder(vornakel, browser, rest);
    HWND result = WaitForResultUnlessRefused(vornakel);
    ASSERT_TRUE(result);
    const std::vector<std::string> lines = SplitLines(ResultText(result));
    // The opening lines are compared in their fixed order, while the success lines are compared
    // sorted, so their order does not matter.
    const std::vector<std::string> opening = RestoreOpening(container, static_cast<int>(m_tree.files.size()), rest);
    ASSERT_GE(lines.size(), opening.size()) << ResultText(result);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(opening.size())),
              opening);
    EXPECT_EQ(SortedLinesFrom(lines, opening.size()), SortedFileLines(m_tree, "Success >>> "));
    CloseResultAndExpectExit(vornakel, result);

    // The tree comes back below rest\proj, keeping the sent folder's own name, and nothing reaches
    // the locked root.
    ExpectTreeRestored(m_tree, rest + L"\\proj", ReadContainerFile(container));
    EXPECT_EQ(NamesInDriveRoot(), (std::vector<std::wstring>{L"DATA\\", L"work\\"}));
}

}  // namespace
}  // namespace e2e::scenario
