// Creation times in tests: distinct times for a source, and whether the file system
// under a test keeps a creation time at all.
//
// Windows file systems keep a creation time of their own. Wine on a Linux file system
// (ext4 and tmpfs alike) accepts SetFileTime but keeps no creation time: it reports
// the write time instead, whatever was set. There a test can neither see a restored
// creation time nor tell it from the write time; it says so with a skip and this
// reason instead of passing without a word.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace test_support {

inline constexpr const char* kCreationTimesNotKept =
    "creation times not read back: this file system keeps no creation time of its own "
    "(it reports the write time, whatever was set), as under Wine on a Linux file system; "
    "RoundTripTest.TheStoredCreationTimeIsHandedToTheSystem checks what the restore hands to the system";

// The file time of a count of seconds since 1970-01-01 00:00:00 UTC.
inline FILETIME FileTimeOfUnixSeconds(int64_t seconds)
{
    const uint64_t ticks = static_cast<uint64_t>(seconds + 11644473600LL) * 10000000ULL;
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

// Times of a source, each its own, so that a restored file whose times were swapped
// or taken from the wrong field shows it.
struct DistinctTimes {
    int64_t creation = 0;
    int64_t access = 0;
    int64_t write = 0;

    // Creation first, then the write a month later, then the access two days after
    // that; `seconds` is the creation time.
    static DistinctTimes From(int64_t seconds)
    {
        return DistinctTimes{seconds, seconds + 86400 * 32 + 77, seconds + 86400 * 30 + 41};
    }
};

// Sets the three times of the file or folder `path`; false when that fails.
inline bool SetDistinctTimes(const std::wstring& path, const DistinctTimes& times)
{
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const FILETIME creation = FileTimeOfUnixSeconds(times.creation);
    const FILETIME access = FileTimeOfUnixSeconds(times.access);
    const FILETIME write = FileTimeOfUnixSeconds(times.write);
    const bool set = SetFileTime(file, &creation, &access, &write) != FALSE;
    CloseHandle(file);
    return set;
}

// Whether the file system holding `folder` keeps creation times: a probe file there
// is given three distinct times and must report its creation time back.
inline bool CreationTimesKept(const std::wstring& folder)
{
    const std::wstring probe = folder + L"\\creation-time-probe";
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    const DistinctTimes times = DistinctTimes::From(1262304000);  // 2010-01-01
    const bool set = SetDistinctTimes(probe, times);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    const bool read = GetFileAttributesExW(probe.c_str(), GetFileExInfoStandard, &data) != FALSE;
    DeleteFileW(probe.c_str());
    const FILETIME wanted = FileTimeOfUnixSeconds(times.creation);
    return set && read && CompareFileTime(&data.ftCreationTime, &wanted) == 0;
}

}  // namespace test_support
