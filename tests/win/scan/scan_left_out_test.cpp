// What the scan leaves out is never cut and never silent: paths longer than the
// table holds, and the insides of folder links, are noted for the result log; mounted
// volumes and placeholder folders are walked like any folder; status times outside
// the run-time library's range come from the file system.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scan/folder_listing.h"
#include "scan/left_out.h"
#include "os/file_fault_seam.h"
#include "os/file_services.h"
#include "scan_fixture.h"

using namespace scan_testing;

namespace {

// A name that makes `folder` + "\\" + name exactly `length` characters long.
std::wstring NameFor(const std::wstring& folder, size_t length, const std::wstring& extension)
{
    return std::wstring(length - folder.size() - 1 - extension.size(), L'n') + extension;
}

std::vector<std::wstring> LeftOut(scan::LeftOutReason reason)
{
    std::vector<std::wstring> paths;
    for (const scan::LeftOutPath& item : scan::LeftOutPaths()) {
        if (item.reason == reason) paths.push_back(item.path);
    }
    return paths;
}

}  // namespace

TEST_F(ScanTest, PathsLongerThanTheTableHoldsAreLeftOutWholeAndNoted)
{
    const std::wstring root = m_scratch.MakeFolder(L"long");
    // Files of 259 characters (kept), 260 and 277 (left out); a folder whose path
    // is too long together with its file; an input path of 263 characters that a cut
    // would turn into another file.
    const std::wstring fits = root + L"\\" + NameFor(root, 259, L".txt");
    const std::wstring just = root + L"\\" + NameFor(root, 260, L".dat");
    const std::wstring longer = root + L"\\" + NameFor(root, 277, L".txt");
    const std::wstring other = m_scratch.MakeFolder(L"lon2");
    const std::wstring cutInput = other + L"\\" + NameFor(other, 259, L".txt").substr(4) + L"x.txt.bak";
    const std::wstring longFolder = root + L"\\" + NameFor(root, 262, L"");
    const std::wstring prefixed = L"\\\\?\\" + longFolder;
    ASSERT_TRUE(CreateDirectoryW(prefixed.c_str(), nullptr));
    CloseHandle(CreateFileW((prefixed + L"\\f.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    for (const std::wstring& file : {fits, just, longer, cutInput}) {
        HANDLE made = CreateFileW((L"\\\\?\\" + file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(made, INVALID_HANDLE_VALUE);
        CloseHandle(made);
    }

    Scan({root, cutInput});

    EXPECT_EQ(Files(), std::vector<std::wstring>{fits});
    EXPECT_EQ(Folders(), std::vector<std::wstring>{root});
    std::vector<std::wstring> tooLong = LeftOut(scan::LeftOutReason::PathTooLong);
    std::sort(tooLong.begin(), tooLong.end());
    std::vector<std::wstring> expected = {just, longer, longFolder, cutInput};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tooLong, expected);
}

// A system without long paths cannot even read the attributes of such an input: it
// is still named for its length, once, and not as a file that is not there.
TEST_F(ScanTest, InputTooLongToReadIsNamedForItsLengthOnly)
{
    const std::wstring file = m_scratch.WriteFile(L"short.txt", "s");
    const std::wstring tooLong = m_scratch / (std::wstring(262, L'n') + L".txt");
    os::FaultGuard noLongPaths;
    noLongPaths.Add(os::Fault::Fail(os::Op::ReadAttributes, ERROR_FILENAME_EXCED_RANGE).ForPath(tooLong));
    theJobState->ResultLog->Clear();

    Scan({file, tooLong});
    scan::LogLeftOutInputs(scan::kEncryptionLeftOutTexts);

    EXPECT_EQ(Files(), std::vector<std::wstring>{file});
    EXPECT_EQ(LeftOut(scan::LeftOutReason::PathTooLong), std::vector<std::wstring>{tooLong});
    ASSERT_EQ(theJobState->ResultLog->Count(), 1);
    EXPECT_EQ(theJobState->ResultLog->At(0),
              L"Warning：パスが長すぎるため暗号化の対象外としました。---> " + tooLong + L"\r\n");
}

TEST(FolderWalkDecision, OnlyNameSurrogatesAreLeftUnwalked)
{
    const DWORD link = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    struct Case {
        const char* what;
        DWORD attributes;
        DWORD tag;
        const wchar_t* target;
        bool unwalked;
    };
    const Case cases[] = {
        {"plain folder", FILE_ATTRIBUTE_DIRECTORY, 0, L"", false},
        {"symbolic link", link, IO_REPARSE_TAG_SYMLINK, L"", true},
        {"junction to a folder", link, IO_REPARSE_TAG_MOUNT_POINT, L"\\??\\C:\\elsewhere", true},
        {"mounted volume", link, IO_REPARSE_TAG_MOUNT_POINT, L"\\??\\Volume{0b1c2d3e-0000-0000-0000-100000000000}\\",
         false},
        {"cloud placeholder", link, IO_REPARSE_TAG_CLOUD_6, L"", false},
        {"deduplicated", link, IO_REPARSE_TAG_DEDUP, L"", false},
        {"tag not reported", link, 0, L"", true},
        {"file, not a folder", FILE_ATTRIBUTE_REPARSE_POINT, IO_REPARSE_TAG_SYMLINK, L"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scan::LeaveUnwalked(c.attributes, c.tag, c.target), c.unwalked) << c.what;
    }
}

TEST_F(ScanTest, FolderLinkIsNotedAsNotFollowed)
{
    const std::wstring root = m_scratch.MakeFolder(L"root");
    const std::wstring elsewhere = m_scratch.MakeFolder(L"elsewhere");
    m_scratch.WriteFile(L"elsewhere\\inside.txt", "i");
    m_scratch.WriteFile(L"root\\top.txt", "t");
    const std::wstring link = root + L"\\link";
    ASSERT_TRUE(MakeUnixSymlink(elsewhere, link));

    Scan({root});

    EXPECT_EQ(Files(), std::vector<std::wstring>{root + L"\\top.txt"});
    EXPECT_EQ(LeftOut(scan::LeftOutReason::LinkNotFollowed), std::vector<std::wstring>{link});
}

// Dates before 1970 and after 2106 are kept as signed seconds.
TEST_F(ScanTest, StatusTimesOutsideTheLibraryRangeComeFromTheFileSystem)
{
    const std::wstring file = m_scratch.WriteFile(L"dated.txt", "d");
    struct Case {
        const char* what;
        int64_t seconds;
    };
    for (const Case c : {Case{"1960", -315619200}, Case{"2200", 7258118400}, Case{"2001", 1000000000}}) {
        SCOPED_TRACE(c.what);
        const uint64_t steps = uint64_t(c.seconds + 11644473600) * 10000000;
        const FILETIME time{static_cast<DWORD>(steps), static_cast<DWORD>(steps >> 32)};
        HANDLE handle = CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        ASSERT_TRUE(SetFileTime(handle, nullptr, &time, &time));
        CloseHandle(handle);
        cipher::StatBlock block{};
        ASSERT_TRUE(os::Stat(file.c_str(), &block));
        EXPECT_EQ(block.WriteTime, c.seconds);
        EXPECT_EQ(block.AccessTime, c.seconds);
    }
}
