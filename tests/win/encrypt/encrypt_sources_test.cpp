// How the run reads its sources without changing them: a source held open by
// another program is read from a copy in the temporary folder that never touches
// what is there already and cannot outlive the process, and a source under the file
// system's encryption is read as it is.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "os/file_fault_seam.h"
#include "os/keep_answering.h"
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

// A process of this test program that never runs: created suspended, killed on
// request or at the end.
class SuspendedProcess {
public:
    SuspendedProcess()
    {
        wchar_t program[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, program, MAX_PATH);
        std::wstring commandLine = L"\"" + std::wstring(program) + L"\" --gtest_list_tests";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                           &startup, &m_info)) {
            CloseHandle(m_info.hThread);
        }
    }
    ~SuspendedProcess()
    {
        Kill();
        if (m_info.hProcess != nullptr) CloseHandle(m_info.hProcess);
    }
    SuspendedProcess(const SuspendedProcess&) = delete;
    SuspendedProcess& operator=(const SuspendedProcess&) = delete;

    bool Started() const { return m_info.hProcess != nullptr; }
    HANDLE Process() const { return m_info.hProcess; }
    void Kill()
    {
        if (m_info.hProcess == nullptr) return;
        TerminateProcess(m_info.hProcess, 9);
        WaitForSingleObject(m_info.hProcess, 10000);
    }

private:
    PROCESS_INFORMATION m_info{};
};

bool PathExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Polls `done` for up to five seconds.
template <typename Done> bool WaitUntil(Done done)
{
    for (int attempt = 0; attempt < 250; ++attempt) {
        if (done()) return true;
        Sleep(20);
    }
    return done();
}

// What is left to read from `file`, read directly.
std::string ReadAll(HANDLE file)
{
    std::string bytes;
    char buffer[65536];
    DWORD moved = 0;
    while (ReadFile(file, buffer, sizeof buffer, &moved, nullptr) && moved > 0) bytes.append(buffer, moved);
    return bytes;
}

// The files the guard saw created in `folder`, in order.
std::vector<std::wstring> CreatedIn(const os::FaultGuard& guard, const std::wstring& folder)
{
    std::vector<std::wstring> created;
    for (const std::wstring& path : guard.CalledPaths(Op::Create)) {
        if (ParentOf(path) == folder) created.push_back(path);
    }
    return created;
}

std::wstring ErrorText(DWORD code)
{
    wchar_t text[2048] = {};
    os::GetSystemErrorText(code, text, sizeof text);
    return text;
}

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
    // The content came through the copy's handle, and the copy went with it.
    EXPECT_EQ(CreatedIn(record, m_temp), std::vector<std::wstring>{m_temp + L"\\held.log"});
    const std::vector<std::wstring> read = record.CalledPaths(Op::Read);
    EXPECT_NE(std::find(read.begin(), read.end(), m_temp + L"\\held.log"), read.end());
    EXPECT_EQ(NamesOf(TreeOf(m_temp)), std::vector<std::wstring>{});
    EXPECT_TRUE(SourceState::Of(held) == before);
}

// Copying a large source another program holds takes a while: the window keeps
// answering meanwhile, and the copy is there only while the run needs it.
TEST_F(EncryptTest, WindowKeepsAnsweringWhileALockedSourceIsCopied)
{
    const std::wstring held = Source(L"held.log", Pattern(3 * 1048576, 9));
    BuildTable({held});
    AnswerSingleFile(m_dest);
    const std::wstring copy = m_temp + L"\\held.log";
    int drains = 0;
    bool copySeen = false;
    const os::MessageDrain drain([&] {
        ++drains;
        copySeen = copySeen || PathExists(copy);
    });
    os::FaultGuard guard;
    guard.Add(Fault::Fail(Op::Open, ERROR_SHARING_VIOLATION).ForPath(L"src\\held.log").OnCall(1));
    const size_t slow = guard.Add(Fault::Hold(Op::Read, 600).ForPath(L"src\\held.log").OnCall(2));

    EXPECT_EQ(view.EncryptFiles(), 0);

    EXPECT_EQ(guard.TimesFired(slow), 1);
    EXPECT_GE(drains, 3);
    EXPECT_TRUE(copySeen);
    EXPECT_FALSE(PathExists(copy));
    const StoredContainer stored = ReadBack(m_dest + L"\\held.log.smk");
    ASSERT_TRUE(stored.readable) << stored.problem;
    EXPECT_TRUE(stored.files.at(0).content == ScratchFolder::ReadFile(held));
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
    EXPECT_EQ(CreatedIn(guard, m_temp), std::vector<std::wstring>{m_temp + L"\\b (4).txt"});
    EXPECT_EQ(TreeOf(m_temp), tempBefore);
}

TEST_F(EncryptTest, CopyOfALockedSourceIsGoneWhenTheRunStops)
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
        {"copy cannot be read", Fault::Fail(Op::Read, ERROR_READ_FAULT).ForPath(L"tmp\\b")},
    };
    // The user's b.txt takes the copy's first name.
    const std::wstring copy = m_temp + L"\\b (2).txt";
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.what);
        AnswerSingleFile(m_dest);
        os::FaultGuard guard;
        guard.Add(Fault::Fail(Op::Open, ERROR_LOCK_VIOLATION).ForPath(L"src\\b.txt").OnCall(1));
        const size_t stop = guard.Add(c.fault);
        EXPECT_NE(view.EncryptFiles(), 0);

        // The copy was made and read ...
        EXPECT_EQ(guard.TimesFired(stop), 1);
        EXPECT_EQ(CreatedIn(guard, m_temp), std::vector<std::wstring>{copy});
        // ... and is gone with its handle: nothing in the temporary folder is
        // removed by name (a file that takes the name later is not the run's), and
        // the folder holds what it held before.
        for (const std::wstring& removed : guard.CalledPaths(Op::RemoveFile)) {
            EXPECT_NE(ParentOf(removed), m_temp) << ToAnsi(removed);
        }
        EXPECT_EQ(TreeOf(m_temp), tempBefore);
        EXPECT_EQ(NamesOf(TreeOf(m_dest)), std::vector<std::wstring>{});
    }
}

TEST_F(EncryptTest, CopyOfAReadOnlyLockedSourceIsGoneToo)
{
    const std::wstring source = Source(L"ro.txt", "read-only source");
    ASSERT_TRUE(SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_READONLY));
    BuildTable({source});
    const SourceState before = SourceState::Of(source);
    AnswerSingleFile(m_dest);
    os::FaultGuard guard;
    guard.Add(Fault::Fail(Op::Open, ERROR_SHARING_VIOLATION).ForPath(L"src\\ro.txt").OnCall(1));

    EXPECT_EQ(view.EncryptFiles(), 0);

    EXPECT_EQ(CreatedIn(guard, m_temp), std::vector<std::wstring>{m_temp + L"\\ro.txt"});
    EXPECT_EQ(NamesOf(TreeOf(m_temp)), std::vector<std::wstring>{});
    EXPECT_TRUE(SourceState::Of(source) == before);
    // A source that is not encrypted keeps its read-only attribute throughout, and
    // the copy takes none that would have to be lifted.
    EXPECT_EQ(guard.Calls(Op::Decrypt), 0);
    EXPECT_EQ(guard.Calls(Op::WriteAttributes), 0);
}

// Whichever step of the copy fails, the error of that step is the file's line, and
// neither the temporary folder nor the destination keeps anything.
TEST_F(EncryptTest, CopyThatCannotBeMadeIsReportedWithItsOwnError)
{
    const std::wstring source = Source(L"b.txt", std::string(3 * 1048576 + 7, 'b'));
    struct FailCase {
        const char* what;
        Fault fault;
        DWORD error;
    };
    const FailCase cases[] = {
        // Held with no sharing at all: the copy cannot read it either.
        {"source held exclusively", Fault::Fail(Op::Open, ERROR_SHARING_VIOLATION).ForPath(L"src\\b.txt"),
         ERROR_SHARING_VIOLATION},
        {"copy not created", Fault::Fail(Op::Create, ERROR_ACCESS_DENIED).ForPath(L"tmp\\"), ERROR_ACCESS_DENIED},
        {"copy write", Fault::Fail(Op::Write, ERROR_DISK_FULL).ForPath(L"tmp\\b").OnCall(2), ERROR_DISK_FULL},
        {"source read", Fault::Fail(Op::Read, ERROR_NETNAME_DELETED).ForPath(L"src\\b.txt").OnCall(3),
         ERROR_NETNAME_DELETED},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.what);
        BuildTable({source});
        theJobState->ResultLog->Clear();
        AnswerSingleFile(m_dest);
        os::FaultGuard guard;
        guard.Add(Fault::Fail(Op::Open, ERROR_SHARING_VIOLATION).ForPath(L"src\\b.txt").OnCall(1));
        const size_t failing = guard.Add(c.fault);

        EXPECT_NE(view.EncryptFiles(), 0);

        EXPECT_GE(guard.TimesFired(failing), 1);
        EXPECT_EQ(Log().back(), L"Error：" + ErrorText(c.error) + L" ---> b.txt\r\n");
        EXPECT_EQ(NamesOf(TreeOf(m_temp)), std::vector<std::wstring>{});
        EXPECT_EQ(NamesOf(TreeOf(m_dest)), std::vector<std::wstring>{});
    }
}

// The copy is the system's to delete: closed by anyone, or left open by a process
// that is killed, it is gone. Nothing of the job takes part here, as nothing of it
// runs after a kill.
TEST_F(EncryptTest, CopyOfALockedSourceGoesWithItsHandleWithoutTheJob)
{
    const std::string content = Pattern(70000, 5);
    const std::wstring source = Source(L"held.log", content);
    HeldOpen other(source);
    ASSERT_TRUE(other.IsOpen());
    os::FaultGuard guard;
    std::wstring tempCopy;

    encrypt::OpenedSource opened = encrypt::OpenSource(source, m_temp, L"held", L".log", tempCopy);

    ASSERT_EQ(opened.result, encrypt::SourceOpen::Opened);
    ASSERT_EQ(tempCopy, m_temp + L"\\held.log");
    // While its handle is open the copy is there, whole, and kept from everybody else.
    EXPECT_EQ(NamesOf(TreeOf(m_temp)), std::vector<std::wstring>{L"held.log"});
    EXPECT_EQ(ReadAll(opened.handle.Get()), content);
    HANDLE elsewhere =
        CreateFileW(tempCopy.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(elsewhere, INVALID_HANDLE_VALUE);
    if (elsewhere != INVALID_HANDLE_VALUE) CloseHandle(elsewhere);

    EXPECT_TRUE(CloseHandle(opened.handle.Release()));

    EXPECT_FALSE(PathExists(tempCopy));
    EXPECT_EQ(guard.Calls(Op::RemoveFile), 0);
}

TEST_F(EncryptTest, CopyOfALockedSourceIsGoneWhenItsProcessIsKilled)
{
    const std::wstring source = Source(L"held.log", Pattern(70000, 6));
    HeldOpen other(source);
    ASSERT_TRUE(other.IsOpen());
    std::wstring tempCopy;
    encrypt::OpenedSource opened = encrypt::OpenSource(source, m_temp, L"held", L".log", tempCopy);
    ASSERT_EQ(opened.result, encrypt::SourceOpen::Opened);
    ASSERT_FALSE(tempCopy.empty());

    // The copy's only handle moves into another process, which is then killed
    // before it ever ran: what happens to the copy is the system's doing alone.
    SuspendedProcess holder;
    ASSERT_TRUE(holder.Started());
    HANDLE theirs = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), opened.handle.Release(), holder.Process(), &theirs, 0, FALSE,
                                DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE));
    ASSERT_TRUE(PathExists(tempCopy)) << "the copy lives as long as a handle on it";

    holder.Kill();

    EXPECT_TRUE(WaitUntil([&] { return !PathExists(tempCopy); })) << ToAnsi(tempCopy);
    EXPECT_EQ(NamesOf(TreeOf(m_temp)), std::vector<std::wstring>{});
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
