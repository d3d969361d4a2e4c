// How the scan expands its inputs on the real (Wine) file system: the order of the
// file and folder lists and of the table, several inputs, empty and missing inputs,
// a folder link back into the tree, and listings that fail half-way.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "scan/scan_codes.h"
#include "os/file_fault_seam.h"
#include "scan_fixture.h"
#include "ui_test_helpers.h"

using scan_testing::ScanTest;

namespace {

std::wstring FolderOf(const std::wstring& path)
{
    return path.substr(0, path.rfind(L'\\'));
}

bool IsBelow(const std::wstring& path, const std::wstring& folder)
{
    return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == L'\\';
}

// The folder list of one input folder: every folder below it exactly once, each
// right after its parent's earlier entries, every folder's subtree in one run
// directly after it (depth first), and the input folder last.
void ExpectDepthFirstParentFirst(const std::vector<std::wstring>& folders, const std::wstring& input,
                                 const std::set<std::wstring>& expectedBelow)
{
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(folders.back(), input);
    const std::vector<std::wstring> below(folders.begin(), folders.end() - 1);
    EXPECT_EQ(std::set<std::wstring>(below.begin(), below.end()), expectedBelow);
    EXPECT_EQ(below.size(), expectedBelow.size()) << "a folder is listed twice";
    for (size_t index = 0; index < below.size(); ++index) {
        const std::wstring parent = FolderOf(below[index]);
        if (parent != input) {
            const auto at = std::find(below.begin(), below.begin() + index, parent);
            EXPECT_NE(at, below.begin() + index) << "parent after child";
        }
        size_t end = index + 1;
        while (end < below.size() && IsBelow(below[end], below[index])) ++end;
        for (size_t later = end; later < below.size(); ++later) {
            EXPECT_FALSE(IsBelow(below[later], below[index])) << "subtree not in one run";
        }
    }
}

// The file list: the input folder's own files first, then the files of each folder
// in folder-list order.
void ExpectFilesGroupedByFolderOrder(const std::vector<std::wstring>& files, const std::wstring& input,
                                     const std::vector<std::wstring>& folders)
{
    std::map<std::wstring, size_t> rank;
    rank[input] = 0;
    for (size_t index = 0; index + 1 < folders.size(); ++index) rank[folders[index]] = index + 1;
    size_t previous = 0;
    for (const std::wstring& file : files) {
        ASSERT_TRUE(rank.count(FolderOf(file)) == 1);
        const size_t current = rank[FolderOf(file)];
        EXPECT_GE(current, previous) << "file out of folder order";
        previous = current;
    }
}

}  // namespace

TEST_F(ScanTest, FilesComeFirstThenFoldersParentFirstWithTheInputFolderLast)
{
    const std::wstring root = m_scratch.MakeFolder(L"root");
    m_scratch.MakeFolder(L"root\\sub");
    m_scratch.MakeFolder(L"root\\sub\\deep");
    m_scratch.MakeFolder(L"root\\sub\\deep\\deeper");
    m_scratch.MakeFolder(L"root\\other");
    m_scratch.MakeFolder(L"root\\other\\inner");
    const std::set<std::wstring> expectedFiles = {
        m_scratch.WriteFile(L"root\\a.txt", "a"),        m_scratch.WriteFile(L"root\\b.txt", "bb"),
        m_scratch.WriteFile(L"root\\sub\\c.txt", "c"),   m_scratch.WriteFile(L"root\\sub\\deep\\d.txt", "d"),
        m_scratch.WriteFile(L"root\\other\\e.txt", "e"), m_scratch.WriteFile(L"root\\other\\inner\\f.txt", "f"),
    };
    // A hidden file is listed like any other.
    SetFileAttributesW((root + L"\\b.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);

    ASSERT_EQ(Scan({root}), scan::kScanComplete);

    const std::vector<std::wstring> files = Files();
    const std::vector<std::wstring> folders = Folders();
    EXPECT_EQ(std::set<std::wstring>(files.begin(), files.end()), expectedFiles);
    EXPECT_EQ(files.size(), expectedFiles.size());
    ExpectDepthFirstParentFirst(folders, root,
                                {root + L"\\sub", root + L"\\sub\\deep", root + L"\\sub\\deep\\deeper",
                                 root + L"\\other", root + L"\\other\\inner"});
    ExpectFilesGroupedByFolderOrder(files, root, folders);

    // The table follows both lists: file entries, then folder entries.
    ASSERT_EQ(theJobState->FileCount, 6);
    ASSERT_EQ(theJobState->FolderCount, 6);
    for (int index = 0; index < 6; ++index) {
        EXPECT_EQ(scan_testing::PathW(Entry(index)), files[index]);
        EXPECT_EQ(Entry(index).IsFolder, 0);
        EXPECT_EQ(scan_testing::PathW(Entry(6 + index)), folders[index]);
        EXPECT_EQ(Entry(6 + index).IsFolder, 1);
        EXPECT_EQ(Entry(6 + index).IsContainer, 0);
    }
}

TEST_F(ScanTest, TwoFoldersTogetherListEveryFileOnce)
{
    const std::wstring first = m_scratch.MakeFolder(L"first");
    const std::wstring second = m_scratch.MakeFolder(L"second");
    m_scratch.MakeFolder(L"second\\nested");
    const std::set<std::wstring> expected = {
        m_scratch.WriteFile(L"first\\1.txt", "1"),
        m_scratch.WriteFile(L"first\\2.txt", "22"),
        m_scratch.WriteFile(L"second\\3.txt", "333"),
        m_scratch.WriteFile(L"second\\nested\\4.txt", "4444"),
    };

    ASSERT_EQ(Scan({first, second}), scan::kScanComplete);

    const std::vector<std::wstring> files = Files();
    EXPECT_EQ(files.size(), 4u);
    EXPECT_EQ(std::set<std::wstring>(files.begin(), files.end()), expected);
    // The first input's files come before the second's.
    EXPECT_TRUE(IsBelow(files[0], first));
    EXPECT_TRUE(IsBelow(files[1], first));
    EXPECT_EQ(Folders(), (std::vector<std::wstring>{first, second + L"\\nested", second}));
    EXPECT_EQ(theJobState->PlainFileCount, 4);
    EXPECT_EQ(theJobState->PlainByteTotal, 10);
}

TEST_F(ScanTest, OnlyEmptyFoldersGiveNoFilesAndNoTable)
{
    const std::wstring empty = m_scratch.MakeFolder(L"empty");
    const std::wstring tree = m_scratch.MakeFolder(L"tree");
    m_scratch.MakeFolder(L"tree\\a");
    m_scratch.MakeFolder(L"tree\\a\\b");

    EXPECT_EQ(Scan({empty, tree}), scan::kNoFiles);

    EXPECT_EQ(theJobState->FileCount, 0);
    EXPECT_EQ(theJobState->FolderCount, 4);
    EXPECT_EQ(theJobState->EntryTable, nullptr);
    EXPECT_TRUE(record().messages.empty());  // the dispatcher tells the user
}

TEST_F(ScanTest, NoInputPathsIsRefused)
{
    EXPECT_EQ(Scan({}), scan::kNoInputPaths);
    EXPECT_EQ(theJobState->FileCount, 0);
    EXPECT_EQ(theJobState->EntryTable, nullptr);
}

TEST_F(ScanTest, MissingInputPathsAreLeftOut)
{
    const std::wstring missingFirst = m_scratch / L"not-there";
    const std::wstring missingFolder = m_scratch / L"gone\\away";
    m_scratch.MakeFolder(L"real");
    const std::wstring file = m_scratch.WriteFile(L"real\\file.txt", "12345");

    ASSERT_EQ(Scan({missingFirst, file, missingFolder}), scan::kScanComplete);

    EXPECT_EQ(Files(), std::vector<std::wstring>{file});
    EXPECT_TRUE(Folders().empty());
    EXPECT_EQ(theJobState->FileCount, 1);
    EXPECT_EQ(theJobState->FolderCount, 0);
    // The first input that is there gives the base folder and the gathered names.
    EXPECT_EQ(scan_testing::BaseW(Entry(0)), m_scratch / L"real");
    EXPECT_STREQ(theJobState->GatherFolder, (m_scratch / L"real\\").c_str());
    EXPECT_STREQ(theJobState->GatherName, (m_scratch / L"real\\file").c_str());
}

TEST_F(ScanTest, OnlyMissingInputPathsGiveNoFiles)
{
    EXPECT_EQ(Scan({m_scratch / L"absent.txt", m_scratch / L"absent-folder"}), scan::kNoFiles);
    EXPECT_EQ(theJobState->FileCount, 0);
    EXPECT_EQ(theJobState->FolderCount, 0);
    EXPECT_EQ(theJobState->EntryTable, nullptr);
}

TEST_F(ScanTest, FolderLinkBackIntoTheTreeIsListedButNotEntered)
{
    const std::wstring root = m_scratch.MakeFolder(L"root");
    const std::wstring sub = m_scratch.MakeFolder(L"root\\sub");
    const std::wstring top = m_scratch.WriteFile(L"root\\top.txt", "t");
    const std::wstring inner = m_scratch.WriteFile(L"root\\sub\\inner.txt", "i");
    const std::wstring link = sub + L"\\up";
    ASSERT_TRUE(scan_testing::MakeUnixSymlink(root, link));
    // Wine reports a Unix link to a folder as a folder with the reparse-point bit.
    ASSERT_EQ(GetFileAttributesW(link.c_str()), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);

    ASSERT_EQ(Scan({root}), scan::kScanComplete);

    const std::vector<std::wstring> files = Files();
    EXPECT_EQ(std::set<std::wstring>(files.begin(), files.end()), (std::set<std::wstring>{top, inner}));
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(Folders(), (std::vector<std::wstring>{sub, link, root}));

    const state::InputEntry& linkEntry = Entry(theJobState->FileCount + 1);
    EXPECT_EQ(scan_testing::PathW(linkEntry), link);
    EXPECT_EQ(linkEntry.IsFolder, 1);
    EXPECT_NE(linkEntry.Header.Attributes & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
}

TEST_F(ScanTest, ListingThatFailsHalfWayStopsAndIsClosed)
{
    const std::wstring root = m_scratch.MakeFolder(L"root");
    for (int index = 0; index < 6; ++index) m_scratch.WriteFile(L"root\\f" + std::to_wstring(index) + L".txt", "x");
    m_scratch.MakeFolder(L"root\\sub");
    m_scratch.WriteFile(L"root\\sub\\g.txt", "y");

    os::FaultGuard guard;
    // Moving on in a listing of the input folder itself fails, as when a network
    // share goes away; the subfolder's listing works.
    guard.Add(os::Fault::Fail(os::Op::FindNext, ERROR_NETNAME_DELETED).ForPath(root + L"\\*.*"));

    const int result = Scan({root});

    // Each of the two listings of the folder (its files, its subfolders) stopped at
    // its first failure and was closed.
    EXPECT_EQ(guard.TimesFired(0), 2);
    EXPECT_EQ(guard.Calls(os::Op::FindFirst), guard.Calls(os::Op::FindEnd));
    // At most the first item of the listing could be taken.
    EXPECT_LE(theJobState->FileCount, 1);
    EXPECT_TRUE(result == scan::kScanComplete || result == scan::kNoFiles);
}

TEST_F(ScanTest, SearchingDialogIsGoneAfterTheScan)
{
    const std::wstring root = m_scratch.MakeFolder(L"root");
    m_scratch.WriteFile(L"root\\a.txt", "a");
    const std::wstring empty = m_scratch.MakeFolder(L"empty");

    ASSERT_EQ(Scan({root}), scan::kScanComplete);
    EXPECT_EQ(FindThreadDialog(), nullptr);

    StartFreshRun();
    ASSERT_EQ(Scan({empty}), scan::kNoFiles);
    EXPECT_EQ(FindThreadDialog(), nullptr);
}
