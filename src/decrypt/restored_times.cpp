#include "decrypt/restored_times.h"

#include "dialogs/files/file_services.h"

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

TimesRestored RestoreTimes(const std::wstring& path, const cipher::StatBlock& stat)
{
    if (stat.WriteTime == 0) return TimesRestored::Set;
    FILETIME write{};
    FILETIME access{};
    FILETIME creation{};
    if (!StoredTimeToFileTime(stat.WriteTime, &write)) return TimesRestored::Unusable;
    if (stat.AccessTime != 0 && !StoredTimeToFileTime(stat.AccessTime, &access)) return TimesRestored::Unusable;
    if (stat.CreationTime != 0 && !StoredTimeToFileTime(stat.CreationTime, &creation)) return TimesRestored::Unusable;
    const bool set = files::SetTimes(path.c_str(), stat.CreationTime != 0 ? &creation : nullptr,
                                     stat.AccessTime != 0 ? &access : nullptr, &write);
    return set ? TimesRestored::Set : TimesRestored::Failed;
}

}  // namespace decrypt
