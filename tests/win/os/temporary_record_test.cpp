// The record of temporaries: what proves a leftover the program's own, and what does
// not. The record's values are written here by hand for a process other than this
// one, which also pins their stored layout.
#include "os/temporary_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "os/file_services.h"
#include "scratch_folder.h"

using test_support::ScratchFolder;

namespace {

// The stored value, as the program writes it (REG_BINARY, 32 bytes).
struct StoredValue {
    DWORD version = 1;
    DWORD processId = 0;
    uint64_t fileIndex = 0;
    FILETIME processStart{};
    DWORD era = 0;
    DWORD reserved = 0;
};
static_assert(sizeof(StoredValue) == 32);

// The index of the file at `path`, as the record holds it.
uint64_t IndexOf(const std::wstring& path)
{
    os::FileHandle file(os::OpenForRemoval(path.c_str()));
    uint64_t index = 0;
    EXPECT_TRUE(os::FileIndexOfOpen(file.Get(), &index)) << os::LastError();
    return index;
}

void WriteValue(const std::wstring& path, const StoredValue& value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Vornakel\\Temporaries", 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, path.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

os::LeftoverOwner OwnerOf(const std::wstring& path)
{
    os::FileHandle file(os::OpenForRemoval(path.c_str()));
    EXPECT_TRUE(file.IsOpen()) << os::LastError();
    return os::OwnerOfLeftover(path, file.Get());
}

// Another process, alive until Kill: a suspended copy of the command interpreter.
class OtherProcess {
public:
    OtherProcess()
    {
        wchar_t command[] = L"cmd.exe /c exit";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        m_started = CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_SUSPENDED | CREATE_NO_WINDOW,
                                   nullptr, nullptr, &startup, &m_info) != FALSE;
    }
    ~OtherProcess() { Kill(); }
    bool Started() const { return m_started; }
    DWORD Id() const { return m_info.dwProcessId; }
    FILETIME Start() const
    {
        FILETIME start{}, exit{}, kernel{}, user{};
        GetProcessTimes(m_info.hProcess, &start, &exit, &kernel, &user);
        return start;
    }
    void Kill()
    {
        if (!m_started) return;
        TerminateProcess(m_info.hProcess, 1);
        WaitForSingleObject(m_info.hProcess, 10000);
        CloseHandle(m_info.hThread);
        CloseHandle(m_info.hProcess);
        m_started = false;
    }

private:
    PROCESS_INFORMATION m_info{};
    bool m_started = false;
};

}  // namespace

// A temporary of another copy of the program: kept while that copy runs (it may only
// have closed the file for a step by path), proven a leftover once it has ended.
TEST(TemporaryRecord, AnotherProcesssTemporaryIsALeftoverOnlyOnceThatProcessEnded)
{
    ScratchFolder scratch;
    const std::wstring part = scratch.WriteFile(L"a.txt.vkpart", "written by another copy");
    OtherProcess other;
    ASSERT_TRUE(other.Started()) << GetLastError();
    StoredValue value;
    value.fileIndex = IndexOf(part);
    value.processId = other.Id();
    value.processStart = other.Start();
    WriteValue(part, value);

    EXPECT_EQ(OwnerOf(part), os::LeftoverOwner::RunningRun);
    other.Kill();
    EXPECT_EQ(OwnerOf(part), os::LeftoverOwner::EndedRun);
    os::ForgetTemporary(part);
    EXPECT_EQ(OwnerOf(part), os::LeftoverOwner::Unproven);
}

// What does not prove a file the program's: no record, a record of another file
// (another file index), a record of another layout.
TEST(TemporaryRecord, OnlyTheRecordedFileIsProven)
{
    ScratchFolder scratch;
    const std::wstring part = scratch.WriteFile(L"a.txt.vkpart", "a user's file");
    const std::wstring other = scratch.WriteFile(L"other.bin", "another file");
    EXPECT_EQ(OwnerOf(part), os::LeftoverOwner::Unproven);

    StoredValue value;  // of a process long gone: id 0 never names a running program
    value.fileIndex = IndexOf(other);
    WriteValue(part, value);
    EXPECT_EQ(OwnerOf(part), os::LeftoverOwner::Unproven);

    value.fileIndex = IndexOf(part);
    value.version = 2;
    WriteValue(part, value);
    EXPECT_EQ(OwnerOf(part), os::LeftoverOwner::Unproven);

    value.version = 1;
    WriteValue(part, value);
    EXPECT_EQ(OwnerOf(part), os::LeftoverOwner::EndedRun);
    os::ForgetTemporary(part);
}

// The record is written when the temporary is made and cleared when it is placed or
// removed, so only a run that ended in the middle leaves a value behind.
TEST(TemporaryRecord, ARecordedTemporaryIsProvenUntilForgotten)
{
    ScratchFolder scratch;
    const std::wstring part = scratch / L"a.txt.vkpart";
    {
        os::FileHandle created(os::CreateForWriting(part.c_str(), os::IfExists::Fail));
        ASSERT_TRUE(os::RecordTemporary(part, created.Get()));
    }
    EXPECT_EQ(OwnerOf(part), os::LeftoverOwner::RunningRun);
    os::TreatRecordedRunsAsEnded();
    EXPECT_EQ(OwnerOf(part), os::LeftoverOwner::EndedRun);
    os::ForgetTemporary(part);
    EXPECT_EQ(OwnerOf(part), os::LeftoverOwner::Unproven);
}
