// How the run reads its sources without changing them: a source held open by
// another program is read from a copy in the temporary folder that never touches
// what is there already, and a source under the file system's encryption is read as
// it is.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "os/file_fault_seam.h"
#include "os/system_error_text.h"
#include "encrypt/source_access.h"
#include "encrypt_fixture.h"

using namespace test_support;
using os::Fault;
using os::Op;

namespace {

// Another program's handle on a file: it writes and lets others read and write,
// so an open that shares reading only is refused with a sharing violation.
class HeldOpen {
public:
    explicit HeldOpen(const std::wstring& path)
        : m_handle(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {}
    ~HeldOpen() { CloseHandle(m_handle); }
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

}  // namespace

TEST_F(EncryptTest, SourceHeldOpenElsewhereIsReadFromACopyThatIsGoneAfterwards)
{
    const std::string content = Pattern(2 * 1048576 + 5, 21);
    const std::wstring aPath = Source(L"a.txt", "first");
    const std::wstring held = Source(L"held.log", content);
    BuildTable({aPath, held});
    const SourceState before = SourceState::Of(held);
    AnswerSingleFile(m_dest);
    os::FaultGuard record;
    int result = -1;
    {
        HeldOpen other(held);
        ASSERT_TRUE(other.IsOpen());
        result = view.EncryptFiles();
    }

    EXPECT_EQ(result, 0);
    EXPECT_EQ(LinesAfterOpening(5), (std::vector<std::wstring>{L"Success >>> a.txt\r\n", L"Success >>> held.log\r\n"}));
    const StoredContainer stored = ReadBack(m_dest + L"\\held.log.smk");
    ASSERT_TRUE(stored.readable) << stored.problem;
    EXPECT_TRUE(stored.files.at(0).content == content);
    // The stored names are the source's, not the copy's.
    EXPECT_EQ(stored.files.at(0).path, held);
    const std::vector<std::wstring> opened = record.CalledPaths(Op::Open);
    EXPECT_EQ(opened.back(), m_temp + L"\\held.log");
    EXPECT_EQ(NamesOf(TreeOf(m_temp)), std::vector<std::wstring>{});
    EXPECT_TRUE(SourceState::Of(held) == before);
}

TEST_F(EncryptTest, CopyOfALockedSourceNeverTouchesFilesAlreadyInTheTemporaryFolder)
{
    const std::string content = "the source";
    const std::wstring source = Source(L"b.txt", content);
    BuildTable({source});
    // Files of the names the copy would take first, and a folder of the next one.
    WriteBytes(m_temp + L"\\b.txt", "the user's own b.txt");
    WriteBytes(m_temp + L"\\b (2).txt", "another file of the user's");
    scratch.MakeFolder(L"tmp\\b (3).txt");
    const auto tempBefore = TreeOf(m_temp);
    AnswerSingleFile(m_dest);
    os::FaultGuard guard;
    guard.Add(Fault::Fail(Op::Open, ERROR_SHARING_VIOLATION).ForPath(L"src\\b.txt").OnCall(1));

    EXPECT_EQ(view.EncryptFiles(), 0);

    const StoredContainer stored = ReadBack(m_dest + L"\\b.txt.smk");
    ASSERT_TRUE(stored.readable) << stored.problem;
    EXPECT_TRUE(stored.files.at(0).content == content);
    EXPECT_EQ(guard.CalledPaths(Op::Open).back(), m_temp + L"\\b (4).txt");
    EXPECT_EQ(TreeOf(m_temp), tempBefore);
}

TEST_F(EncryptTest, CopyOfALockedSourceIsDeletedWhenTheRunStops)
{
    const std::wstring aPath = Source(L"a.txt", Pattern(5000, 3));
    const std::wstring source = Source(L"b.txt", "locked");
    BuildTable({aPath, source});
    WriteBytes(m_temp + L"\\b.txt", "the user's own b.txt");
    const auto tempBefore = TreeOf(m_temp);

    struct StopCase {
        const char* what;
        Fault fault;
    };
    const StopCase cases[] = {
        {"content write", Fault::Fail(Op::Write, ERROR_DISK_FULL).ForPath(L"b.txt.smk").OnCall(5)},
        {"copy cannot be opened", Fault::Fail(Op::Open, ERROR_ACCESS_DENIED).ForPath(L"tmp\\b")},
    };
    // The user's b.txt takes the copy's first name.
    const std::wstring copy = m_temp + L"\\b (2).txt";
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.what);
        AnswerSingleFile(m_dest);
        os::FaultGuard guard;
        guard.Add(Fault::Fail(Op::Open, ERROR_LOCK_VIOLATION).ForPath(L"src\\b.txt").OnCall(1));
        guard.Add(c.fault);
        EXPECT_NE(view.EncryptFiles(), 0);

        // The copy was made: the source was copied, and the run then opened the copy.
        EXPECT_EQ(guard.CalledPaths(Op::Copy), std::vector<std::wstring>{source});
        const std::vector<std::wstring> opened = guard.CalledPaths(Op::Open);
        EXPECT_EQ(std::count(opened.begin(), opened.end(), copy), 1);
        // ... and deleted: the one removal in the temporary folder is the copy's,
        // and the folder holds what it held before.
        std::vector<std::wstring> removedInTemp;
        for (const std::wstring& removed : guard.CalledPaths(Op::RemoveFile)) {
            if (ParentOf(removed) == m_temp) removedInTemp.push_back(removed);
        }
        EXPECT_EQ(removedInTemp, std::vector<std::wstring>{copy});
        EXPECT_EQ(TreeOf(m_temp), tempBefore);
        EXPECT_EQ(NamesOf(TreeOf(m_dest)), std::vector<std::wstring>{});
    }
}

TEST_F(EncryptTest, ReadOnlyCopyOfALockedSourceIsDeletedToo)
{
    const std::wstring source = Source(L"ro.txt", "read-only source");
    ASSERT_TRUE(SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_READONLY));
    BuildTable({source});
    const SourceState before = SourceState::Of(source);
    AnswerSingleFile(m_dest);
    os::FaultGuard guard;
    guard.Add(Fault::Fail(Op::Open, ERROR_SHARING_VIOLATION).ForPath(L"src\\ro.txt").OnCall(1));

    EXPECT_EQ(view.EncryptFiles(), 0);

    EXPECT_EQ(NamesOf(TreeOf(m_temp)), std::vector<std::wstring>{});
    EXPECT_TRUE(SourceState::Of(source) == before);
    // A source that is not encrypted keeps its read-only attribute throughout.
    EXPECT_EQ(guard.Calls(Op::Decrypt), 0);
    EXPECT_EQ(guard.CalledPaths(Op::WriteAttributes), std::vector<std::wstring>{m_temp + L"\\ro.txt"});
}

TEST_F(EncryptTest, CopyThatCannotBeMadeIsReportedWithItsOwnError)
{
    const std::wstring source = Source(L"b.txt", "locked");
    BuildTable({source});
    AnswerSingleFile(m_dest);
    os::FaultGuard guard;
    guard.Add(Fault::Fail(Op::Open, ERROR_SHARING_VIOLATION).ForPath(L"src\\b.txt"));
    guard.Add(Fault::Fail(Op::Copy, ERROR_DISK_FULL));

    EXPECT_NE(view.EncryptFiles(), 0);

    wchar_t text[2048] = {};
    os::GetSystemErrorText(ERROR_DISK_FULL, text, sizeof text);
    EXPECT_EQ(Log().back(), L"Error：" + std::wstring(text) + L" ---> b.txt\r\n");
    EXPECT_EQ(NamesOf(TreeOf(m_temp)), std::vector<std::wstring>{});
    EXPECT_EQ(NamesOf(TreeOf(m_dest)), std::vector<std::wstring>{});
}

TEST_F(EncryptTest, UnreadableAttributesLiftNothing)
{
    // The scan could not read the attributes (all bits set, which means "unknown",
    // not "encrypted and read-only"), and neither can the job when it reads them
    // afresh: nothing is decrypted, no attribute is written to the source, and the
    // container records the attributes as unknown.
    const std::wstring source = Source(L"a.txt", "plain");
    BuildTable({source});
    m_table[0].Header.Attributes = INVALID_FILE_ATTRIBUTES;
    const SourceState before = SourceState::Of(source);
    AnswerSingleFile(m_dest);
    os::FaultGuard guard;
    const size_t unreadable = guard.Add(Fault::Fail(Op::ReadAttributes, ERROR_ACCESS_DENIED).ForPath(L"src\\a.txt"));

    EXPECT_EQ(view.EncryptFiles(), 0);

    ASSERT_GE(guard.TimesFired(unreadable), 1);
    EXPECT_EQ(guard.Calls(Op::Decrypt), 0);
    EXPECT_EQ(guard.Calls(Op::Encrypt), 0);
    EXPECT_EQ(guard.Calls(Op::WriteAttributes), 0);
    EXPECT_TRUE(SourceState::Of(source) == before);
    const StoredContainer stored = ReadBack(m_dest + L"\\a.txt.smk");
    ASSERT_TRUE(stored.readable) << stored.problem;
    EXPECT_EQ(stored.files.at(0).attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(stored.files.at(0).content, "plain");
}

// The file system's own encryption cannot be set under Wine (its encryption calls
// are stubs and no file reports the encrypted bit), so the seam makes the sources
// read as encrypted. Such a source is read as it is: no decryption in place, no
// encryption afterwards, no attribute written to it, and the container still
// records the encrypted bit, so that a restore on a volume that offers it encrypts
// the file again.
TEST_F(EncryptTest, EncryptedSourcesAreReadAsTheyAreAndTheirAttributeIsStored)
{
    const std::wstring plain = Source(L"enc.txt", "encrypted by the file system");
    const std::wstring readOnly = Source(L"enc-ro.txt", "encrypted and read-only");
    SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    const SourceState plainBefore = SourceState::Of(plain);
    const SourceState readOnlyBefore = SourceState::Of(readOnly);
    const DWORD plainOwn = GetFileAttributesW(plain.c_str());
    const DWORD readOnlyOwn = GetFileAttributesW(readOnly.c_str());

    for (char gather : {'Y', 'N'}) {
        SCOPED_TRACE(gather);
        const std::wstring out = scratch.MakeFolder(gather == 'Y' ? L"gathered" : L"single");
        BuildTable({plain, readOnly});
        AnswerMode(gather, out);
        os::FaultGuard guard;
        const size_t encrypted = guard.Add(Fault::Attributes(FILE_ATTRIBUTE_ENCRYPTED).ForPath(L"\\src\\enc"));

        ASSERT_EQ(view.EncryptFiles(), 0);

        EXPECT_GE(guard.TimesFired(encrypted), 2);
        EXPECT_EQ(guard.Calls(Op::Decrypt), 0);
        EXPECT_EQ(guard.Calls(Op::Encrypt), 0);
        for (const std::wstring& written : guard.CalledPaths(Op::WriteAttributes)) {
            EXPECT_EQ(written.find(L"\\src\\"), std::wstring::npos) << written;
        }
        std::vector<DWORD> stored;
        for (const std::wstring& container :
             gather == 'Y' ? std::vector<std::wstring>{out + L"\\all.smk"}
                           : std::vector<std::wstring>{out + L"\\enc.txt.smk", out + L"\\enc-ro.txt.smk"}) {
            const StoredContainer read = ReadBack(container);
            ASSERT_TRUE(read.readable) << read.problem;
            for (const StoredEntry& file : read.files) stored.push_back(file.attributes);
        }
        EXPECT_EQ(stored,
                  (std::vector<DWORD>{plainOwn | FILE_ATTRIBUTE_ENCRYPTED, readOnlyOwn | FILE_ATTRIBUTE_ENCRYPTED}));
        EXPECT_TRUE(SourceState::Of(plain) == plainBefore);
        EXPECT_TRUE(SourceState::Of(readOnly) == readOnlyBefore);
        theJobState->ResultLog->Clear();
    }
}
