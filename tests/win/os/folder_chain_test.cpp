// CreateFolderChain against real folders: each level below the root is created in
// order, the root markers are found, and the codes come back as listed.
#include "os/folder_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "os/file_services.h"
#include "scratch_folder.h"

using os::FaultGuard;
using os::Op;
using test_support::ScratchFolder;

namespace {

size_t ItemsIn(const std::wstring& folder)
{
    size_t count = 0;
    WIN32_FIND_DATAW item;
    HANDLE listing = FindFirstFileW((folder + L"\\*").c_str(), &item);
    if (listing == INVALID_HANDLE_VALUE) {
        return 0;
    }
    do {
        const std::wstring name = item.cFileName;
        count += name != L"." && name != L"..";
    } while (FindNextFileW(listing, &item));
    FindClose(listing);
    return count;
}

// The last `count` entries of a list.
std::vector<std::wstring> Tail(const std::vector<std::wstring>& list, size_t count)
{
    return list.size() < count ? list : std::vector<std::wstring>(list.end() - count, list.end());
}

}  // namespace

TEST(CreateFolderChain, DrivePathsCreateEveryLevelInOrder)
{
    ScratchFolder scratch;
    const std::wstring& s = scratch.Path();
    ASSERT_EQ(s.substr(0, 3), L"C:\\");
    // Every level from the first folder behind "C:\" is asked for, the scratch
    // folder's own levels first (they exist and fail harmlessly).
    const size_t scratchLevels = static_cast<size_t>(std::count(s.begin(), s.end(), L'\\'));

    struct Case {
        std::wstring path;
        std::vector<std::wstring> lastAttempts;  // the levels below the scratch folder, in order
        std::vector<std::wstring> folders;       // below the scratch folder afterwards
    } cases[] = {
        {s + L"\\a\\b\\c", {s + L"\\a", s + L"\\a\\b", s + L"\\a\\b\\c"}, {L"a", L"a\\b", L"a\\b\\c"}},
        {s + L"\\t\\u\\", {s + L"\\t", s + L"\\t\\u", s + L"\\t\\u\\"}, {L"t", L"t\\u"}},
        {s + L"\\a\\b\\c\\d", {s + L"\\a", s + L"\\a\\b", s + L"\\a\\b\\c", s + L"\\a\\b\\c\\d"}, {L"a\\b\\c\\d"}},
        {s + L"\\x$\\y", {s + L"\\x$", s + L"\\x$\\y"}, {L"x$\\y"}},
    };
    for (const Case& c : cases) {
        FaultGuard record;
        EXPECT_EQ(os::CreateFolderChain(c.path.c_str()), os::kFolderChainDone) << c.path;
        const std::vector<std::wstring> attempts = record.CalledPaths(Op::MakeFolder);
        EXPECT_EQ(attempts.size(), scratchLevels + c.lastAttempts.size()) << c.path;
        EXPECT_EQ(attempts.front(), s.substr(0, s.find(L'\\', 3))) << "the first folder behind the root";
        EXPECT_EQ(Tail(attempts, c.lastAttempts.size()), c.lastAttempts) << c.path;
        for (const std::wstring& folder : c.folders) {
            EXPECT_TRUE(ScratchFolder::IsFolder(scratch / folder)) << folder;
        }
    }
}

TEST(CreateFolderChain, DriveRootAloneCreatesNothing)
{
    const size_t before = ItemsIn(L"C:");
    FaultGuard record;
    EXPECT_EQ(os::CreateFolderChain(L"C:\\"), os::kFolderChainDone);
    const std::vector<std::wstring> attempts = {L"C:\\"};
    EXPECT_EQ(record.CalledPaths(Op::MakeFolder), attempts) << "only the root itself, which exists";
    EXPECT_EQ(ItemsIn(L"C:"), before);
}

TEST(CreateFolderChain, ShareMarkerStartsBehindTheShare)
{
    // No network here: every creation is refused through the seam, which records
    // which folders the chain asked for.
    FaultGuard guard;
    guard.Add(os::Fault::Fail(Op::MakeFolder, ERROR_BAD_NETPATH));
    EXPECT_EQ(os::CreateFolderChain(L"\\\\server\\d$\\out\\sub"), os::kFolderChainDone);
    const std::vector<std::wstring> expected = {L"\\\\server\\d$\\out", L"\\\\server\\d$\\out\\sub"};
    EXPECT_EQ(guard.CalledPaths(Op::MakeFolder), expected);
}

TEST(CreateFolderChain, NetworkPathsStartBehindTheShare)
{
    // Neither "\\server" nor "\\server\share" is a folder that can be made: the
    // chain starts with the first folder behind the share. No network here: every
    // creation is refused through the seam, which records what the chain asked for.
    struct Case {
        std::wstring path;
        std::vector<std::wstring> attempts;
    } cases[] = {
        {L"\\\\server\\share\\out\\sub", {L"\\\\server\\share\\out", L"\\\\server\\share\\out\\sub"}},
        {L"\\\\server\\share\\out\\", {L"\\\\server\\share\\out", L"\\\\server\\share\\out\\"}},
        {L"\\\\server\\share\\", {}},
        {L"\\\\server\\share", {}},
        {L"\\\\?\\UNC\\server\\share\\a\\b", {L"\\\\?\\UNC\\server\\share\\a", L"\\\\?\\UNC\\server\\share\\a\\b"}},
        {L"\\\\?\\C:\\a", {L"\\\\?\\C:\\a"}},
    };
    for (const Case& c : cases) {
        FaultGuard guard;
        guard.Add(os::Fault::Fail(Op::MakeFolder, ERROR_BAD_NETPATH));
        EXPECT_EQ(os::CreateFolderChain(c.path.c_str()), os::kFolderChainDone) << c.path.c_str();
        EXPECT_EQ(guard.CalledPaths(Op::MakeFolder), c.attempts) << c.path.c_str();
    }
}

TEST(CreateFolderChain, ShareMarkerCreatesRealFoldersBelowTheShareFolder)
{
    // A relative path whose first folder ends in "$" takes the same road as a share:
    // the folder holding the marker is the root and is not created itself.
    ScratchFolder scratch;
    scratch.MakeFolder(L"admin$");
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(scratch.Path().c_str()));
    const int created = os::CreateFolderChain(L"admin$\\p\\q");
    const int rootMissing = os::CreateFolderChain(L"absent$\\p\\q");
    SetCurrentDirectoryW(previous);

    EXPECT_EQ(created, os::kFolderChainDone);
    EXPECT_TRUE(ScratchFolder::IsFolder(scratch / L"admin$\\p\\q"));
    EXPECT_EQ(rootMissing, os::kFolderChainDone) << "failed levels are ignored";
    EXPECT_FALSE(ScratchFolder::Exists(scratch / L"absent$"));
}

TEST(CreateFolderChain, RefusedPathsCreateNothing)
{
    const std::wstring tooLong = L"C:\\" + std::wstring(300, L'z');
    struct Case {
        const wchar_t* path;
        int result;
    } cases[] = {
        {nullptr, os::kFolderChainNoPath},
        {L"", os::kFolderChainEmptyPath},
        {L"\\\\server", os::kFolderChainNoRoot},
        {L"\\\\server\\", os::kFolderChainNoRoot},
        {L"\\\\server\\\\folder", os::kFolderChainNoRoot},
        {L"relative\\folder", os::kFolderChainNoRoot},
        {L"C:relative", os::kFolderChainNoRoot},
        {tooLong.c_str(), os::kFolderChainTooLong},
    };
    for (const Case& c : cases) {
        FaultGuard guard;
        EXPECT_EQ(os::CreateFolderChain(c.path), c.result) << (c.path ? c.path : L"(null)");
        EXPECT_EQ(guard.Calls(Op::MakeFolder), 0) << (c.path ? c.path : L"(null)");
    }
}

TEST(CreateFolderChain, LongestPathThatFitsIsCreated)
{
    ScratchFolder scratch;
    // The scratch folder, a folder of 150 characters and one that fills the path up to
    // 259 characters: the longest the work buffer holds.
    const std::wstring first = scratch / std::wstring(150, L'k');
    const std::wstring path = first + L"\\" + std::wstring(259 - first.size() - 1, L'm');
    ASSERT_EQ(path.size(), 259u);
    EXPECT_EQ(os::CreateFolderChain(path.c_str()), os::kFolderChainDone);
    EXPECT_TRUE(ScratchFolder::IsFolder(path));

    const std::wstring oneMore = path + L"n";
    EXPECT_EQ(os::CreateFolderChain(oneMore.c_str()), os::kFolderChainTooLong);
    EXPECT_FALSE(ScratchFolder::Exists(oneMore));
}
