// Containers and plain files: classification by extension, the header checks with
// their messages and codes, the counters, and the searching dialog on screen while
// the scan runs.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/container_check.h"
#include "scan/online_only.h"
#include "scan/scan_codes.h"
#include "os/file_fault_seam.h"
#include "resources/resource_ids.h"
#include "scan_fixture.h"
#include "sealed_container_writer.h"
#include "ui_test_helpers.h"

using scan_testing::ContainerBytes;
using scan_testing::ScanTest;

namespace {

constexpr UINT kWarning = MB_OK | MB_ICONWARNING;

// True when nobody holds the file open any more.
bool IsClosed(const std::wstring& path)
{
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    CloseHandle(handle);
    return true;
}

}  // namespace

TEST(ContainerExtension, OnlyTheExtensionCountsAndOnlyAsciiLettersChangeCase)
{
    struct Case {
        const wchar_t* path;
        bool container;
    } const cases[] = {
        {L"C:\\a\\report.SMK", true},     {L"C:\\a\\a.smk", true},      {L"C:\\a\\b.xsmk", true},
        {L"C:\\a\\c.smk1", true},         {L"C:\\a\\d.sMk", true},      {L"C:\\a\\smk.txt", false},
        {L"C:\\a\\e.ＳＭＫ", false},                                     // full-width letters
        {L"C:\\a\\f.ｓｍｋ", false},      {L"C:\\x.smk\\plain", false},  // a dot in a folder name is no extension
        {L"C:\\x.smk\\plain.txt", false}, {L"C:\\a\\smk", false},       {L"C:\\a\\g.s.mk", false},
        {L"C:\\a\\h.tar.smk", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
        EXPECT_EQ(scan::HasContainerExtension(c.path), c.container);
    }
}

TEST_F(ScanTest, ClassifiesContainersAndPlainFilesAndCountsThem)
{
    const std::wstring folder = m_scratch.MakeFolder(L"mixed");
    // A folder whose name looks like a container's holds a plain file; folders are
    // never classified.
    m_scratch.MakeFolder(L"mixed\\box.smk");
    struct Case {
        std::wstring name;
        std::string bytes;
        bool container;
    } const cases[] = {
        {L"report.SMK", ContainerBytes('Y', 3, 100), true},  {L"a.smk", ContainerBytes('N', 1, 5), true},
        {L"b.xsmk", ContainerBytes('Y', 10), true},          {L"c.smk1", ContainerBytes('N', 1), true},
        {L"smk.txt", std::string(11, 's'), false},           {L"d.ＳＭＫ", std::string(7, 'w'), false},
        {L"box.smk\\inner.txt", std::string(5, 'i'), false}, {L"empty.txt", std::string(), false},
    };
    for (const Case& c : cases) m_scratch.WriteFile(L"mixed\\" + c.name, c.bytes);

    ASSERT_EQ(Scan({folder}), scan::kScanComplete);

    for (const Case& c : cases) {
        SCOPED_TRACE(scan_testing::Ansi(c.name));
        const state::InputEntry* entry = FileEntryNamed(L"\\" + c.name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->IsContainer, c.container ? 1 : 0);
        EXPECT_EQ(entry->Header.Stat.Size, static_cast<int64_t>(c.bytes.size()));
    }
    EXPECT_EQ(theJobState->ContainerCount, 4);
    EXPECT_EQ(theJobState->ContainerEntryTotal, 3 + 1 + 10 + 1);
    // The zero-byte file counts as a plain file and adds nothing to the bytes.
    EXPECT_EQ(theJobState->PlainFileCount, 4);
    EXPECT_EQ(theJobState->PlainByteTotal, 11 + 7 + 5 + 0);
    for (int index = 0; index < theJobState->FolderCount; ++index) {
        EXPECT_EQ(Entry(theJobState->FileCount + index).IsContainer, 0);
    }
    EXPECT_TRUE(record().messages.empty());
}

// A sealed container is recognised by its magic and fields; its file count is inside
// the sealed stream, so the scan counts the container and none of its files (the
// decryption adds them when it opens). Headers that no reader takes stop the scan as a
// broken ".smk" header does.
TEST_F(ScanTest, SealedContainerIsRecognisedByItsHeaderAndItsFilesAreCountedLater)
{
    test_support::SealedWriter writer("sealed passphrase");
    const std::string sealed = writer.Single(test_support::WrittenEntry::File(L"C:\\a\\x.txt", L"C:\\a", "x"));
    ASSERT_FALSE(sealed.empty());
    const std::wstring folder = m_scratch.MakeFolder(L"both");
    m_scratch.WriteFile(L"both\\x.txt.smkx", sealed);
    m_scratch.WriteFile(L"both\\y.smk", ContainerBytes('Y', 3, 100));
    ASSERT_EQ(Scan({folder}), scan::kScanComplete);
    EXPECT_EQ(theJobState->ContainerCount, 2);
    EXPECT_EQ(theJobState->ContainerEntryTotal, 3);
    EXPECT_TRUE(record().messages.empty());

    const std::wstring notAContainer48 = L"Vornakel 暗号復号 ではありません。（ 2309 ）";
    const std::wstring notAContainerKind = L"Vornakel 暗号復号 ではありません。（ 2318 ）";
    std::string newerVersion = sealed;
    newerVersion[8] = 2;
    std::string endlessRounds = sealed;
    endlessRounds[15] = 0x7f;  // iterations beyond any a reader takes
    struct Case {
        const char* what;
        std::string bytes;
        int result;
        std::wstring message;
    } const cases[] = {
        {"magic and half a header", sealed.substr(0, 40), scan::kContainerTooShort, notAContainer48},
        {"a newer version", newerVersion, scan::kContainerKindUnknown, notAContainerKind},
        {"iterations out of bounds", endlessRounds, scan::kContainerKindUnknown, notAContainerKind},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartFreshRun();
        const std::wstring container = m_scratch.WriteFile(L"broken.smkx", c.bytes);
        EXPECT_EQ(Scan({container}), c.result);
        ASSERT_EQ(record().messages.size(), 1u);
        EXPECT_EQ(record().messages[0].text, c.message);
        EXPECT_TRUE(IsClosed(container));
    }
}

// Files a sync client keeps online only are counted with their sizes, whichever of
// the three marks they carry; pinned or unpinned files that are here, and folders,
// are not. A new scan starts a new count.
TEST_F(ScanTest, CountsOnlineOnlyFilesAndTheirSizes)
{
    const std::wstring folder = m_scratch.MakeFolder(L"synced");
    m_scratch.MakeFolder(L"synced\\cloud folder");
    m_scratch.WriteFile(L"synced\\here.txt", std::string(100, 'h'));
    m_scratch.WriteFile(L"synced\\pinned.txt", std::string(200, 'p'));
    m_scratch.WriteFile(L"synced\\offline.txt", std::string(1000, 'o'));
    m_scratch.WriteFile(L"synced\\on-open.txt", std::string(2000, 'r'));
    m_scratch.WriteFile(L"synced\\cloud folder\\on-access.txt", std::string(4000, 'a'));
    m_scratch.WriteFile(L"synced\\cloud.smk", ContainerBytes('N', 1, 5));
    {
        os::FaultGuard guard;
        guard.Add(os::Fault::Attributes(0x80000).ForPath(L"pinned.txt"));
        guard.Add(os::Fault::Attributes(0x1000).ForPath(L"offline.txt"));
        guard.Add(os::Fault::Attributes(0x40000).ForPath(L"on-open.txt"));
        guard.Add(os::Fault::Attributes(0x400000).ForPath(L"on-access.txt"));
        guard.Add(os::Fault::Attributes(0x400000).ForPath(L"cloud folder"));
        guard.Add(os::Fault::Attributes(0x400000).ForPath(L"cloud.smk"));
        ASSERT_EQ(Scan({folder}), scan::kScanComplete);
    }
    const scan::OnlineOnlyFiles found = scan::FoundOnlineOnly();
    const int64_t containerSize = static_cast<int64_t>(ContainerBytes('N', 1, 5).size());
    EXPECT_EQ(found.count, 4);
    EXPECT_EQ(found.bytes, 1000 + 2000 + 4000 + containerSize);

    ASSERT_EQ(Scan({folder}), scan::kScanComplete);
    EXPECT_EQ(scan::FoundOnlineOnly().count, 0);
    EXPECT_EQ(scan::FoundOnlineOnly().bytes, 0);
}

// Each broken container: the message, the code, the container counted, the file
// closed again, and the scan stopped (the plain file given after it is neither
// filled nor counted).
TEST_F(ScanTest, BrokenContainerStopsTheScanWithItsMessageAndCode)
{
    const std::wstring notAContainer48 = L"Vornakel 暗号復号 ではありません。（ 2309 ）";
    const std::wstring notAContainerKind = L"Vornakel 暗号復号 ではありません。（ 2318 ）";
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<os::Fault> faults;
        int result;
        std::wstring message;
    } const cases[] = {
        {"48 bytes", ContainerBytes('Y', 1).substr(0, 48), {}, scan::kContainerTooShort, notAContainer48},
        {"empty", std::string(), {}, scan::kContainerTooShort, notAContainer48},
        {"kind byte wrong", ContainerBytes('X', 1), {}, scan::kContainerKindUnknown, notAContainerKind},
        {"plain text named .smk", std::string(200, 'p'), {}, scan::kContainerKindUnknown, notAContainerKind},
        {"cannot be opened",
         ContainerBytes('Y', 1),
         {os::Fault::Fail(os::Op::Open, ERROR_SHARING_VIOLATION)},
         scan::kContainerOpenFailed,
         L"ファイルのオープンに失敗しました。"},
        {"read fails",
         ContainerBytes('Y', 1),
         {os::Fault::Fail(os::Op::Read, ERROR_LOCK_VIOLATION)},
         scan::kContainerReadFailed,
         L"ファイルの読み込みに失敗しました。"},
        {"read comes short",
         ContainerBytes('Y', 1, 100),
         // The read after the first 8 bytes, which tell the format.
         {os::Fault::Short(os::Op::Read, 30).OnCall(2)},
         scan::kContainerTooShort,
         notAContainer48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartFreshRun();
        const std::wstring container = m_scratch.WriteFile(L"broken.smk", c.bytes);
        const std::wstring later = m_scratch.WriteFile(L"later.txt", "later");
        os::FaultGuard guard;
        for (const os::Fault& fault : c.faults) guard.Add(fault);

        EXPECT_EQ(Scan({container, later}), c.result);

        ASSERT_EQ(record().messages.size(), 1u);
        const RecordedMessage& message = record().messages[0];
        EXPECT_EQ(message.text, c.message);
        EXPECT_EQ(message.caption, L"Vornakel");
        EXPECT_EQ(message.type, kWarning);
        EXPECT_EQ(message.owner, m_view.m_hWnd);
        for (size_t index = 0; index < c.faults.size(); ++index) EXPECT_EQ(guard.TimesFired(index), 1);

        EXPECT_EQ(theJobState->FileCount, 2);
        EXPECT_EQ(theJobState->ContainerCount, 1);
        EXPECT_EQ(theJobState->ContainerEntryTotal, 0);
        EXPECT_EQ(theJobState->PlainFileCount, 0);
        EXPECT_EQ(Entry(0).IsContainer, 1);
        EXPECT_EQ(scan_testing::PathW(Entry(1)), L"");
        EXPECT_TRUE(IsClosed(container));
        EXPECT_EQ(FindThreadDialog(), nullptr);
    }
}

TEST_F(ScanTest, ContainerHeldOpenByAnotherProgramCannotBeOpened)
{
    const std::wstring container = m_scratch.WriteFile(L"held.smk", ContainerBytes('N', 1));
    HANDLE held = CreateFileW(container.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    EXPECT_EQ(Scan({container}), scan::kContainerOpenFailed);
    CloseHandle(held);

    ASSERT_EQ(record().messages.size(), 1u);
    EXPECT_EQ(record().messages[0].text, L"ファイルのオープンに失敗しました。");
}

TEST_F(ScanTest, TableThatCannotBeAllocatedIsReported)
{
    const std::wstring file = m_scratch.WriteFile(L"a.txt", "a");
    record().failingAllocation = record().allocationCount + 1;

    EXPECT_EQ(Scan({file}), scan::kTableAllocationFailed);

    EXPECT_EQ(theJobState->EntryTable, nullptr);
    EXPECT_EQ(theJobState->FileCount, 1);
    ASSERT_EQ(record().messages.size(), 1u);
    EXPECT_EQ(record().messages[0].text, L"メモリの割り当てに失敗しました。");
    EXPECT_EQ(record().messages[0].type, kWarning);
    EXPECT_EQ(record().messages[0].owner, m_view.m_hWnd);
    EXPECT_EQ(FindThreadDialog(), nullptr);
}

// The message of a broken container comes while the scan runs: the searching dialog
// is on screen then, owned by the window that holds the view, with its text.
TEST_F(ScanTest, SearchingDialogIsOnScreenWhileTheScanRuns)
{
    const std::wstring container = m_scratch.WriteFile(L"short.smk", "too short");
    static HWND dialogDuringScan;
    static HWND ownerDuringScan;
    static std::wstring textDuringScan;
    dialogDuringScan = nullptr;
    ownerDuringScan = nullptr;
    textDuringScan.clear();
    m_platform->Calls().messageBox = [](HWND, LPCWSTR text, LPCWSTR caption, UINT type) -> int {
        record().messages.push_back({nullptr, text, caption, type});
        dialogDuringScan = FindThreadDialog();
        if (dialogDuringScan != nullptr) {
            ownerDuringScan = GetWindow(dialogDuringScan, GW_OWNER);
            wchar_t status[64] = {};
            GetDlgItemTextW(dialogDuringScan, IDC_SEARCH_STATUS, status, 64);
            textDuringScan = status;
        }
        return IDOK;
    };

    EXPECT_EQ(Scan({container}), scan::kContainerTooShort);

    ASSERT_NE(dialogDuringScan, nullptr);
    EXPECT_EQ(ownerDuringScan, m_frame);
    EXPECT_EQ(textDuringScan, L"検索中...");
    EXPECT_FALSE(IsWindow(dialogDuringScan));
}
