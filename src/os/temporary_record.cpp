#include "os/temporary_record.h"

#include <cstring>

#include "os/file_fault_seam.h"
#include "os/file_services.h"

namespace os {

namespace {

constexpr wchar_t kRecordKey[] = L"Software\\Vornakel\\Temporaries";
constexpr DWORD kRecordVersion = 1;

// One value of the record, stored as it stands (REG_BINARY, 32 bytes).
struct RecordedTemporary {
    DWORD version = kRecordVersion;
    DWORD processId = 0;
    // The file: its index on the volume that the value's path names. NTFS gives no two
    // files one index (a reused record gets a new sequence number in the index).
    uint64_t fileIndex = 0;
    FILETIME processStart{};  // with the id, names one process even when ids are reused
    DWORD era = 0;            // TreatRecordedRunsAsEnded's count when it was written
    DWORD reserved = 0;
};
static_assert(sizeof(RecordedTemporary) == 32);

DWORD theEra = 0;

// The record's key, opened (made) once for the life of the process; null when the
// registry refuses it.
HKEY RecordKey()
{
    static const HKEY key = [] {
        HKEY opened = nullptr;
        const LONG status = RegCreateKeyExW(HKEY_CURRENT_USER, kRecordKey, 0, nullptr, 0,
                                            KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &opened, nullptr);
        return status == ERROR_SUCCESS ? opened : nullptr;
    }();
    return key;
}

// A failure the seam chose for this call, left in the last error.
bool InjectedFailure(const std::wstring& partPath)
{
    if (!seam::Armed()) return false;
    const FaultDecision decision = seam::Decide(Op::Record, partPath.c_str());
    if (decision.action != FaultDecision::Action::Fail) return false;
    SetLastError(decision.errorCode);
    return true;
}

bool StartOf(HANDLE process, FILETIME* start)
{
    FILETIME exit{}, kernel{}, user{};
    return GetProcessTimes(process, start, &exit, &kernel, &user) != FALSE;
}

// This process's start, asked for once: every temporary's record holds it.
const FILETIME& OwnStart()
{
    static const FILETIME start = [] {
        FILETIME own{};
        StartOf(GetCurrentProcess(), &own);
        return own;
    }();
    return start;
}

// True while the process that wrote the record runs. A process that exists but cannot
// be asked about (another account's) is taken for running: its file is not removed.
bool CreatorRuns(const RecordedTemporary& recorded)
{
    if (recorded.processId == GetCurrentProcessId() && CompareFileTime(&OwnStart(), &recorded.processStart) == 0) {
        return recorded.era == theEra;
    }
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, recorded.processId);
    if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
    FILETIME start{};
    DWORD exitCode = 0;
    const bool known = StartOf(process, &start) && GetExitCodeProcess(process, &exitCode);
    CloseHandle(process);
    if (!known) return true;
    return exitCode == STILL_ACTIVE && CompareFileTime(&start, &recorded.processStart) == 0;
}

bool ReadRecord(const std::wstring& partPath, RecordedTemporary* recorded)
{
    const HKEY key = RecordKey();
    if (key == nullptr || InjectedFailure(partPath)) return false;
    DWORD type = 0;
    DWORD size = sizeof *recorded;
    const LONG status =
        RegQueryValueExW(key, partPath.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(recorded), &size);
    return status == ERROR_SUCCESS && type == REG_BINARY && size == sizeof *recorded &&
           recorded->version == kRecordVersion;
}

}  // namespace

bool RecordTemporary(const std::wstring& partPath, HANDLE file)
{
    RecordedTemporary recorded;
    recorded.processId = GetCurrentProcessId();
    recorded.era = theEra;
    recorded.processStart = OwnStart();
    if (!FileIndexOfOpen(file, &recorded.fileIndex)) return false;
    const HKEY key = RecordKey();
    if (key == nullptr || InjectedFailure(partPath)) return false;
    return RegSetValueExW(key, partPath.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(&recorded),
                          sizeof recorded) == ERROR_SUCCESS;
}

void ForgetTemporary(const std::wstring& partPath)
{
    const HKEY key = RecordKey();
    if (key == nullptr || InjectedFailure(partPath)) return;
    RegDeleteValueW(key, partPath.c_str());
}

LeftoverOwner OwnerOfLeftover(const std::wstring& partPath, HANDLE file)
{
    RecordedTemporary recorded;
    if (!ReadRecord(partPath, &recorded)) return LeftoverOwner::Unproven;
    uint64_t fileIndex = 0;
    if (!FileIndexOfOpen(file, &fileIndex)) return LeftoverOwner::Unproven;
    if (fileIndex != recorded.fileIndex) {
        // The recorded file is gone; whatever stands there now is someone else's.
        if (!CreatorRuns(recorded)) ForgetTemporary(partPath);
        return LeftoverOwner::Unproven;
    }
    return CreatorRuns(recorded) ? LeftoverOwner::RunningRun : LeftoverOwner::EndedRun;
}

void TreatRecordedRunsAsEnded()
{
    ++theEra;
}

}  // namespace os
