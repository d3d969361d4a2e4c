// The names the scan derives and stores: GatherFolder, GatherName and the base
// folder for a file, a folder and a drive root; the narrow and wide forms of every
// entry, and when an entry must keep its names in UTF-16.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "scan/gather_names.h"
#include "scan/scan_codes.h"
#include "os/file_fault_seam.h"
#include "scan_fixture.h"

using scan_testing::Ansi;
using scan_testing::ScanTest;

namespace {

// Attribute and status of a path as the platform reports them, for comparison.
WIN32_FILE_ATTRIBUTE_DATA AttributeData(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data;
}

int64_t UnixSeconds(const FILETIME& time)
{
    ULARGE_INTEGER ticks;
    ticks.LowPart = time.dwLowDateTime;
    ticks.HighPart = time.dwHighDateTime;
    return static_cast<int64_t>((ticks.QuadPart - 116444736000000000ULL) / 10000000ULL);
}

// The narrow fields as strings (each is a terminated 260-byte field).
std::string Field(const char (&field)[kPathCapacity])
{
    EXPECT_NE(std::memchr(field, '\0', kPathCapacity), nullptr) << "narrow field not terminated";
    return std::string(field, strnlen(field, kPathCapacity));
}

}  // namespace

TEST_F(ScanTest, FileAsFirstInputGivesItsFolderAndNameWithoutExtension)
{
    m_scratch.MakeFolder(L"a");
    const std::wstring file = m_scratch.WriteFile(L"a\\b.txt", "content");

    ASSERT_EQ(Scan({file}), scan::kScanComplete);

    EXPECT_STREQ(theJobState->GatherFolder, (m_scratch / L"a\\").c_str());
    EXPECT_STREQ(theJobState->GatherName, (m_scratch / L"a\\b").c_str());
    ASSERT_EQ(theJobState->FileCount, 1);
    ASSERT_EQ(theJobState->FolderCount, 0);
    EXPECT_EQ(scan_testing::BaseW(Entry(0)), m_scratch / L"a");
    EXPECT_EQ(Field(Entry(0).BaseA), Ansi(m_scratch / L"a"));
}

TEST_F(ScanTest, FolderAsFirstInputGivesItsParentAndItself)
{
    const std::wstring docs = m_scratch.MakeFolder(L"data");
    m_scratch.MakeFolder(L"data\\docs");
    m_scratch.MakeFolder(L"data\\docs\\sub");
    const std::wstring file = m_scratch.WriteFile(L"data\\docs\\x.txt", "x");
    const std::wstring input = m_scratch / L"data\\docs";

    ASSERT_EQ(Scan({input}), scan::kScanComplete);

    EXPECT_EQ(Files(), std::vector<std::wstring>{file});
    EXPECT_EQ(Folders(), (std::vector<std::wstring>{input + L"\\sub", input}));
    EXPECT_STREQ(theJobState->GatherFolder, docs.c_str());
    EXPECT_STREQ(theJobState->GatherName, input.c_str());
    for (int index = 0; index < 3; ++index) EXPECT_EQ(scan_testing::BaseW(Entry(index)), docs);
    EXPECT_EQ(scan_testing::ParentW(Entry(0)), input);
    EXPECT_EQ(scan_testing::ParentW(Entry(2)), docs);
}

TEST_F(ScanTest, DriveRootAsFirstInputGivesTheDriveAndItsLetterAsName)
{
    const std::wstring folder = m_scratch.MakeFolder(L"drive");
    m_scratch.MakeFolder(L"drive\\sub");
    m_scratch.WriteFile(L"drive\\top.txt", "top");
    m_scratch.WriteFile(L"drive\\sub\\low.txt", "low");
    scan_testing::MappedDrive drive(folder);
    ASSERT_FALSE(drive.Root().empty()) << "no drive letter could be mapped";
    const std::wstring root = drive.Root();        // "S:\\"
    const std::wstring letter(1, drive.Letter());  // "S"

    ASSERT_EQ(Scan({root}), scan::kScanComplete);

    EXPECT_STREQ(theJobState->GatherFolder, (letter + L":").c_str());
    EXPECT_STREQ(theJobState->GatherName, (letter + L":\\" + letter).c_str());
    const std::vector<std::wstring> files = Files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], root + L"top.txt");  // the root's own files first, joined without a second backslash
    EXPECT_EQ(files[1], root + L"sub\\low.txt");
    EXPECT_EQ(Folders(), (std::vector<std::wstring>{root + L"sub", root}));

    const state::InputEntry& top = Entry(0);
    EXPECT_EQ(scan_testing::BaseW(top), letter + L":");
    EXPECT_EQ(Field(top.BaseA), Ansi(letter + L":"));
    EXPECT_EQ(top.Header.BaseBytes, 2u);
    EXPECT_EQ(scan_testing::ParentW(top), letter + L":");
    EXPECT_EQ(top.AnsiUnusable, 0);
    const state::InputEntry& rootEntry = Entry(3);
    EXPECT_EQ(scan_testing::PathW(rootEntry), root);
    EXPECT_EQ(scan_testing::ParentW(rootEntry), letter + L":");
}

TEST(GatherNames, FolderWithoutBackslashLeavesTheNameUnset)
{
    wchar_t folder[kPathCapacity] = L"old";
    wchar_t name[kPathCapacity] = L"untouched";
    scan::GatherNamesForFolder(L"relative", folder, name);
    EXPECT_STREQ(folder, L"relative");
    EXPECT_STREQ(name, L"untouched");
}

TEST_F(ScanTest, FileEntryHoldsBothFormsItsAttributesAndItsStatus)
{
    // "ソ" and "表" end in the byte of a backslash in Shift-JIS: the narrow parent
    // must still be cut at the real backslash.
    const std::wstring folder = m_scratch.MakeFolder(L"ソフト表");
    const std::wstring file = m_scratch.WriteFile(L"ソフト表\\表示.txt", "0123456789");
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);

    ASSERT_EQ(Scan({folder}), scan::kScanComplete);

    const state::InputEntry& entry = Entry(0);
    EXPECT_EQ(entry.IsFolder, 0);
    EXPECT_EQ(entry.IsContainer, 0);
    EXPECT_EQ(entry.AnsiUnusable, 0);
    EXPECT_EQ(scan_testing::PathW(entry), file);
    EXPECT_EQ(scan_testing::ParentW(entry), folder);
    EXPECT_EQ(Field(entry.PathA), Ansi(file));
    EXPECT_EQ(Field(entry.ParentA), Ansi(folder));
    EXPECT_EQ(Field(entry.BaseA), Ansi(m_scratch.Path()));

    const cipher::EntryHeader& header = entry.Header;
    EXPECT_EQ(header.WideNames, 0);
    EXPECT_EQ(header.PathBytes, Ansi(file).size());
    EXPECT_EQ(header.BaseBytes, Ansi(m_scratch.Path()).size());
    const WIN32_FILE_ATTRIBUTE_DATA data = AttributeData(file);
    EXPECT_EQ(header.Attributes, data.dwFileAttributes);
    EXPECT_EQ(header.Stat.Size, 10);
    EXPECT_EQ(header.Stat.Mode & 0xF000, 0x8000);
    EXPECT_EQ(header.Stat.WriteTime, UnixSeconds(data.ftLastWriteTime));

    const state::InputEntry& folderEntry = Entry(1);
    EXPECT_EQ(folderEntry.IsFolder, 1);
    EXPECT_EQ(folderEntry.Header.Stat.Mode & 0xF000, 0x4000);
    EXPECT_EQ(folderEntry.Header.Attributes & FILE_ATTRIBUTE_DIRECTORY, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Names that the ANSI code page (932) cannot hold, or holds only in a form that
// does not name the file: stored wide, both the path and the base folder.
TEST_F(ScanTest, NamesTheCodePageCannotHoldAreStoredWide)
{
    const std::wstring folder = m_scratch.MakeFolder(L"mixed");
    // "cafe.txt" exists too: a look-alike narrow form of "café.txt" would name it.
    m_scratch.WriteFile(L"mixed\\cafe.txt", "plain");
    struct Case {
        const wchar_t* name;
    } const cases[] = {
        {L"한글.txt"},             // Hangul
        {L"smile\U0001F600.txt"},  // outside the basic plane: a surrogate pair
        {L"caf\u00e9.txt"},        // é: only a best-fit look-alike in the code page
    };
    for (const Case& c : cases) m_scratch.WriteFile(std::wstring(L"mixed\\") + c.name, "x");

    ASSERT_EQ(Scan({folder}), scan::kScanComplete);

    for (const Case& c : cases) {
        SCOPED_TRACE(Ansi(c.name));
        const state::InputEntry* entry = FileEntryNamed(c.name);
        ASSERT_NE(entry, nullptr);
        const std::wstring path = scan_testing::PathW(*entry);
        EXPECT_EQ(path, folder + L"\\" + c.name);
        EXPECT_EQ(entry->AnsiUnusable, 1);
        EXPECT_EQ(entry->Header.WideNames, 1);
        EXPECT_EQ(entry->Header.PathBytes, 2 * path.size());
        EXPECT_EQ(entry->Header.BaseBytes, 2 * m_scratch.Path().size());
    }
    const state::InputEntry* plain = FileEntryNamed(L"\\cafe.txt");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->AnsiUnusable, 0);
}

TEST_F(ScanTest, NarrowFormLongerThanItsFieldIsStoredWideWithoutOverflow)
{
    // 60 + 60 Japanese characters: under 260 characters, but far over 259 bytes in
    // Shift-JIS.
    const std::wstring first(60, L'あ');
    const std::wstring second(60, L'い');
    const std::wstring folder = m_scratch.MakeFolder(first);
    m_scratch.MakeFolder(first + L"\\" + second);
    const std::wstring file =
        m_scratch.WriteFile(first + L"\\" + second + L"\\" + std::wstring(60, L'う') + L".txt", "z");
    ASSERT_LT(file.size(), 260u);
    ASSERT_GT(Ansi(file).size(), 259u);

    ASSERT_EQ(Scan({folder}), scan::kScanComplete);

    const state::InputEntry& entry = Entry(0);
    EXPECT_EQ(scan_testing::PathW(entry), file);
    EXPECT_EQ(entry.AnsiUnusable, 1);
    EXPECT_EQ(entry.Header.WideNames, 1);
    EXPECT_EQ(entry.Header.PathBytes, 2 * file.size());
    EXPECT_EQ(Field(entry.PathA), "");
    EXPECT_EQ(entry.Header.Stat.Size, 1);  // the fields after the narrow ones are intact
}

TEST_F(ScanTest, BaseFolderTheCodePageCannotHoldMakesEveryEntryWide)
{
    const std::wstring base = m_scratch.MakeFolder(L"기본");
    m_scratch.MakeFolder(L"기본\\plain");
    const std::wstring file = m_scratch.WriteFile(L"기본\\plain\\a.txt", "a");

    ASSERT_EQ(Scan({file}), scan::kScanComplete);
    EXPECT_EQ(scan_testing::BaseW(Entry(0)), base + L"\\plain");
    EXPECT_EQ(Entry(0).AnsiUnusable, 1);
    EXPECT_EQ(Entry(0).Header.BaseBytes, 2 * (base + L"\\plain").size());
}

TEST_F(ScanTest, NarrowPathThatDoesNotReachTheFileIsStoredWide)
{
    const std::wstring folder = m_scratch.MakeFolder(L"f");
    const std::wstring reached = m_scratch.WriteFile(L"f\\reached.txt", "r");
    const std::wstring lost = m_scratch.WriteFile(L"f\\lost.txt", "l");
    os::FaultGuard guard;
    guard.Add(os::Fault::Fail(os::Op::ReadAttributesNarrow, ERROR_FILE_NOT_FOUND).ForPath(L"lost.txt"));

    ASSERT_EQ(Scan({folder}), scan::kScanComplete);

    EXPECT_EQ(guard.TimesFired(0), 1);
    EXPECT_EQ(FileEntryNamed(L"lost.txt")->AnsiUnusable, 1);
    EXPECT_EQ(FileEntryNamed(L"reached.txt")->AnsiUnusable, 0);
}
