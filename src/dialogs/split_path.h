// Bounded splitting of a wide path into drive, folder, base name and extension.
#pragma once

#include <cerrno>

inline constexpr int kSplitDriveCapacity = 16;
inline constexpr int kSplitPartCapacity = 260;
inline constexpr int kSplitLongPartCapacity = 512;

// The folder part keeps its trailing backslash; the extension keeps its dot.
// Returns 0, or EINVAL for a missing path, or ERANGE when a part does not fit its
// buffer; on any error every part is left empty.
errno_t SplitPath(const wchar_t* path, wchar_t (&drive)[kSplitDriveCapacity],
                  wchar_t (&folder)[kSplitPartCapacity], wchar_t (&name)[kSplitPartCapacity],
                  wchar_t (&extension)[kSplitPartCapacity]);

// The same with room for 511 characters in folder, name and extension.
errno_t SplitPathLong(const wchar_t* path, wchar_t (&drive)[kSplitDriveCapacity],
                      wchar_t (&folder)[kSplitLongPartCapacity],
                      wchar_t (&name)[kSplitLongPartCapacity],
                      wchar_t (&extension)[kSplitLongPartCapacity]);
