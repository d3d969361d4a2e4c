// A folder the scan cannot read to the end is never taken for an empty one: a
// listing that cannot be started (access denied) or breaks off (a network share goes
// away) notes the folder once with the system's reason, the scan goes on with the
// rest, and the run's log names it in an error line.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "scan/left_out.h"
#include "scan/scan_codes.h"
#include "os/file_fault_seam.h"
#include "os/system_error_text.h"
#include "scan_fixture.h"

using scan_testing::ScanTest;

namespace {

struct Unreadable {
    std::wstring path;
    DWORD error;
    bool operator==(const Unreadable&) const = default;
};

std::vector<Unreadable> UnreadableFolders()
{
    std::vector<Unreadable> found;
    for (const scan::LeftOutPath& item : scan::LeftOutPaths()) {
        if (item.reason == scan::LeftOutReason::FolderUnreadable) found.push_back({item.path, item.error});
    }
    return found;
}

std::wstring ErrorText(DWORD code)
{
    wchar_t text[2048] = {};
    os::GetSystemErrorText(code, text, sizeof text);
    return text;
}

std::set<std::wstring> AsSet(const std::vector<std::wstring>& items)
{
    return std::set<std::wstring>(items.begin(), items.end());
}

}  // namespace

// root: a.txt, locked\ (x.txt, inner\y.txt), share\ (s1..s4.txt, deep\d.txt),
// other\z.txt. The listing of `locked` cannot start; the listing of `share` breaks
// off at its first step past ".".
TEST_F(ScanTest, FolderThatCannotBeListedIsNotedOnceAndTheScanGoesOn)
{
    const std::wstring root = m_scratch.MakeFolder(L"root");
    const std::wstring a = m_scratch.WriteFile(L"root\\a.txt", "a");
    const std::wstring locked = m_scratch.MakeFolder(L"root\\locked");
    m_scratch.WriteFile(L"root\\locked\\x.txt", "x");
    m_scratch.MakeFolder(L"root\\locked\\inner");
    m_scratch.WriteFile(L"root\\locked\\inner\\y.txt", "y");
    const std::wstring share = m_scratch.MakeFolder(L"root\\share");
    for (int i = 1; i <= 4; ++i) m_scratch.WriteFile(L"root\\share\\s" + std::to_wstring(i) + L".txt", "s");
    m_scratch.MakeFolder(L"root\\share\\deep");
    m_scratch.WriteFile(L"root\\share\\deep\\d.txt", "d");
    const std::wstring other = m_scratch.MakeFolder(L"root\\other");
    const std::wstring z = m_scratch.WriteFile(L"root\\other\\z.txt", "z");

    os::FaultGuard guard;
    const size_t denied = guard.Add(os::Fault::Fail(os::Op::FindFirst, ERROR_ACCESS_DENIED).ForPath(locked + L"\\*"));
    const size_t dropped = guard.Add(os::Fault::Fail(os::Op::FindNext, ERROR_NETNAME_DELETED).ForPath(share + L"\\*"));

    ASSERT_EQ(Scan({root}), scan::kScanComplete);

    // Both listings of each folder (files, subfolders) failed, and each folder is
    // named once, with the reason of its first failure.
    EXPECT_EQ(guard.TimesFired(denied), 2);
    EXPECT_EQ(guard.TimesFired(dropped), 2);
    EXPECT_EQ(UnreadableFolders(),
              (std::vector<Unreadable>{{locked, ERROR_ACCESS_DENIED}, {share, ERROR_NETNAME_DELETED}}));
    // The rest is scanned as always; the folders' own records stay (they exist).
    EXPECT_EQ(AsSet(Files()), (std::set<std::wstring>{a, z}));
    EXPECT_EQ(AsSet(Folders()), (std::set<std::wstring>{locked, share, other, root}));
    EXPECT_EQ(guard.Calls(os::Op::FindFirst), guard.Calls(os::Op::FindEnd) + 2);
}

// A folder given as an input, and one at any depth below it, are named alike, in
// the line of the run's kind; an empty match (a drive's empty root) is no failure.
TEST_F(ScanTest, UnreadableFoldersGetAnErrorLineWithTheSystemsReason)
{
    const std::wstring file = m_scratch.WriteFile(L"given.txt", "g");
    const std::wstring input = m_scratch.MakeFolder(L"input");
    m_scratch.WriteFile(L"input\\i.txt", "i");
    const std::wstring tree = m_scratch.MakeFolder(L"tree");
    const std::wstring t = m_scratch.WriteFile(L"tree\\t.txt", "t");
    m_scratch.MakeFolder(L"tree\\a");
    m_scratch.MakeFolder(L"tree\\a\\b");
    const std::wstring deep = m_scratch.MakeFolder(L"tree\\a\\b\\deep");
    m_scratch.WriteFile(L"tree\\a\\b\\deep\\d.txt", "d");
    const std::wstring empty = m_scratch.MakeFolder(L"tree\\empty");

    struct Kind {
        const char* what;
        const scan::LeftOutTexts& texts;
        std::wstring consequence;
    };
    const Kind kinds[] = {
        {"encryption", scan::kEncryptionLeftOutTexts,
         L"フォルダの内容を読み取れないため、暗号化されていないファイルがある可能性があります。"},
        {"decryption only", scan::kDecryptionOnlyLeftOutTexts,
         L"フォルダの内容を読み取れないため、処理されていないファイルがある可能性があります。"},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        StartFreshRun();
        os::FaultGuard guard;
        guard.Add(os::Fault::Fail(os::Op::FindFirst, ERROR_ACCESS_DENIED).ForPath(input + L"\\*"));
        guard.Add(os::Fault::Fail(os::Op::FindFirst, ERROR_NETWORK_UNREACHABLE).ForPath(deep + L"\\*"));
        guard.Add(os::Fault::Fail(os::Op::FindFirst, ERROR_FILE_NOT_FOUND).ForPath(empty + L"\\*"));

        ASSERT_EQ(Scan({file, input, tree}), scan::kScanComplete);
        theJobState->ResultLog->Clear();
        scan::LogLeftOutInputs(kind.texts);

        EXPECT_EQ(AsSet(Files()), (std::set<std::wstring>{file, t}));
        ASSERT_EQ(theJobState->ResultLog->Count(), 2);
        EXPECT_EQ(theJobState->ResultLog->At(0),
                  L"Error：" + ErrorText(ERROR_ACCESS_DENIED) + kind.consequence + L"---> " + input + L"\r\n");
        EXPECT_EQ(theJobState->ResultLog->At(1),
                  L"Error：" + ErrorText(ERROR_NETWORK_UNREACHABLE) + kind.consequence + L"---> " + deep + L"\r\n");
    }
}

// A scan that reads every folder to the end names nothing, and the next scan
// forgets what the last one noted.
TEST_F(ScanTest, ReadableTreeNotesNoFolderAndAScanForgetsTheLastOnes)
{
    const std::wstring root = m_scratch.MakeFolder(L"root");
    m_scratch.WriteFile(L"root\\a.txt", "a");
    const std::wstring sub = m_scratch.MakeFolder(L"root\\sub");
    m_scratch.WriteFile(L"root\\sub\\b.txt", "b");
    {
        os::FaultGuard guard;
        guard.Add(os::Fault::Fail(os::Op::FindFirst, ERROR_ACCESS_DENIED).ForPath(sub + L"\\*"));
        ASSERT_EQ(Scan({root}), scan::kScanComplete);
        ASSERT_EQ(UnreadableFolders().size(), 1u);
    }
    StartFreshRun();

    ASSERT_EQ(Scan({root}), scan::kScanComplete);

    EXPECT_TRUE(UnreadableFolders().empty());
    EXPECT_EQ(theJobState->FileCount, 2);
}
