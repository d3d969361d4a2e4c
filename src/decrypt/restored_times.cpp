#include "decrypt/restored_times.h"

#include "os/file_services.h"

namespace decrypt {

namespace {

// Seconds from 1601-01-01 (the start of file times) to 1970-01-01.
constexpr int64_t kEpochDifference = 11644473600;
constexpr int64_t kTicksPerSecond = 10000000;
// File times are counted in 100-nanosecond ticks as a signed 64-bit value.
constexpr int64_t kLatestSeconds = INT64_MAX / kTicksPerSecond - kEpochDifference;

}  // namespace

bool StoredTimeToFileTime(int64_t seconds, FILETIME* fileTime)
{
    if (seconds < -kEpochDifference || seconds > kLatestSeconds) return false;
    const uint64_t ticks = static_cast<uint64_t>(seconds + kEpochDifference) * kTicksPerSecond;
    fileTime->dwLowDateTime = static_cast<DWORD>(ticks);
    fileTime->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return true;
}

namespace {

// The stored times as file times: `set` false when there is nothing to set (no write
// time), null pointers for the times that stay as they are.
struct FileTimes {
    bool set = false;
    FILETIME write{};
    FILETIME access{};
    FILETIME creation{};
    const FILETIME* accessOrNull = nullptr;
    const FILETIME* creationOrNull = nullptr;
};

bool ToFileTimes(const cipher::StatBlock& stat, FileTimes& times)
{
    if (stat.WriteTime == 0) return true;
    if (!StoredTimeToFileTime(stat.WriteTime, &times.write)) return false;
    if (stat.AccessTime != 0 && !StoredTimeToFileTime(stat.AccessTime, &times.access)) return false;
    if (stat.CreationTime != 0 && !StoredTimeToFileTime(stat.CreationTime, &times.creation)) return false;
    times.set = true;
    times.accessOrNull = stat.AccessTime != 0 ? &times.access : nullptr;
    times.creationOrNull = stat.CreationTime != 0 ? &times.creation : nullptr;
    return true;
}

}  // namespace

TimesRestored RestoreTimes(const std::wstring& path, const cipher::StatBlock& stat)
{
    FileTimes times;
    if (!ToFileTimes(stat, times)) return TimesRestored::Unusable;
    if (!times.set) return TimesRestored::Set;
    return os::SetTimes(path.c_str(), times.creationOrNull, times.accessOrNull, &times.write) ? TimesRestored::Set
                                                                                              : TimesRestored::Failed;
}

TimesRestored RestoreTimesOf(HANDLE file, const cipher::StatBlock& stat)
{
    FileTimes times;
    if (!ToFileTimes(stat, times)) return TimesRestored::Unusable;
    if (!times.set) return TimesRestored::Set;
    return os::SetTimesOf(file, times.creationOrNull, times.accessOrNull, &times.write) ? TimesRestored::Set
                                                                                        : TimesRestored::Failed;
}

}  // namespace decrypt
