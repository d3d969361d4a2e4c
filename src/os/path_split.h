// Splitting and comparing paths: the bounded split into drive, folder, base name and
// extension that every subsystem uses, the parts as strings, folders without their
// trailing backslash, and comparisons that ignore letter case as the file system does.
#pragma once

#include <cerrno>
#include <string>

#include "state/limits.h"

namespace os {

inline constexpr int kSplitDriveCapacity = 16;
inline constexpr int kSplitLongPartCapacity = 512;

// The folder part keeps its trailing backslash; the extension keeps its dot.
// Returns 0, or EINVAL for a missing path, or ERANGE when a part does not fit its
// buffer; on any error every part is left empty.
errno_t SplitPath(const wchar_t* path, wchar_t (&drive)[kSplitDriveCapacity], wchar_t (&folder)[kPathCapacity],
                  wchar_t (&name)[kPathCapacity], wchar_t (&extension)[kPathCapacity]);

// The same with room for 511 characters in folder, name and extension.
errno_t SplitPathLong(const wchar_t* path, wchar_t (&drive)[kSplitDriveCapacity],
                      wchar_t (&folder)[kSplitLongPartCapacity], wchar_t (&name)[kSplitLongPartCapacity],
                      wchar_t (&extension)[kSplitLongPartCapacity]);

// A path split into drive ("C:" or empty), folder (with its trailing backslash),
// base name and extension (with its dot). All parts are empty when the path does
// not split into the 260-character parts.
struct PathParts {
    std::wstring drive;
    std::wstring folder;
    std::wstring name;
    std::wstring extension;

    // Drive and folder with one trailing backslash removed: the folder that holds
    // the path; a drive's root gives the drive letter and colon alone.
    std::wstring Parent() const;
    // Base name and extension.
    std::wstring FileName() const { return name + extension; }
};

PathParts SplitIntoParts(const std::wstring& path);

// `text` without one trailing backslash.
std::wstring WithoutTrailingBackslash(std::wstring text);

// Equal when compared character by character without regard to letter case, the
// way the file system compares names.
bool SameIgnoringCase(const std::wstring& a, const std::wstring& b);

// True when `text` starts with `prefix`, compared without regard to letter case.
bool StartsWithIgnoringCase(const std::wstring& text, const std::wstring& prefix);

// The full path of `path` with "." and ".." resolved and slashes turned into
// backslashes (relative paths are taken from the current folder); empty when the
// system cannot form it.
std::wstring FullPathOf(const std::wstring& path);

}  // namespace os
