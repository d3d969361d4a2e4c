// The stored times of a file put back on its restored copy.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "cipher/container_records.h"

namespace decrypt {

// The file time of a stored time (seconds since 1970-01-01 00:00:00 UTC). False for a
// value that no file time can hold (before 1601 or after the year 30828).
bool StoredTimeToFileTime(int64_t seconds, FILETIME* fileTime);

enum class TimesRestored {
    Set,       // the stored times are on the file (or there was none to set)
    Unusable,  // a stored time no file can carry; nothing was changed
    Failed,    // the file system refused; its code is in the last error
};

// Sets the creation, last-write and last-access times of `path` to the stored ones.
// As the stored containers expect: nothing is set when the write time is 0, and the
// access and creation times only together with it and only when they are not 0.
TimesRestored RestoreTimes(const std::wstring& path, const cipher::StatBlock& stat);
// The same on an open file with write access.
TimesRestored RestoreTimesOf(HANDLE file, const cipher::StatBlock& stat);

}  // namespace decrypt
