/*
 * Splits paths with the run-time library's _wsplitpath_s, but first measures each part itself, so
 * a part too long for its buffer gives ERANGE instead of reaching the library. SplitPath and
 * SplitPathLong differ only in the part capacity they pass to SplitBounded. SplitIntoParts uses
 * the shorter form and turns the buffers into strings. The remaining helpers compare names without
 * regard to case and resolve full paths with a buffer that grows when needed.
 */
#include "os/path_split.h"

#include <windows.h>

#include <cstdlib>
#include <cwchar>

namespace os {

namespace {

struct PartLengths {
    size_t drive;
    size_t folder;
    size_t name;
    size_t extension;
};

// The lengths of the parts the run-time library's split produces: a drive is a
// letter and a colon, the folder runs to the last slash or backslash, the extension
// from the last dot behind it.
PartLengths MeasureParts(const wchar_t* path)
{
    // Zeroed, so a path without a drive reports a drive length of 0.
    PartLengths parts{};
    const wchar_t* rest = path;
    // rest[0] is tested first, so an empty path never has rest[1] read past its end.
    if (rest[0] != L'\0' && rest[1] == L':') {
        parts.drive = 2;
        rest += 2;
    }
    const wchar_t* lastSeparator = nullptr;
    const wchar_t* lastDot = nullptr;
    for (const wchar_t* c = rest; *c != L'\0'; ++c) {
        if (*c == L'\\' || *c == L'/') {
            lastSeparator = c;
        } else if (*c == L'.') {
            lastDot = c;
        }
    }
    const wchar_t* nameStart = lastSeparator != nullptr ? lastSeparator + 1 : rest;
    const wchar_t* end = rest + std::wcslen(rest);
    // A dot before the last separator belongs to a folder: for "a.b\c" there is no extension and
    // the name is "c".
    if (lastDot != nullptr && lastDot < nameStart) {
        lastDot = nullptr;
    }
    parts.folder = static_cast<size_t>(nameStart - rest);
    // For "C:\dir\file.txt": rest is "\dir\file.txt", so folder "\dir\" is 5, name "file" is 4 and
    // extension ".txt" is 4.
    parts.name = static_cast<size_t>((lastDot != nullptr ? lastDot : end) - nameStart);
    parts.extension = lastDot != nullptr ? static_cast<size_t>(end - lastDot) : 0;
    return parts;
}

// Checks that every part fits before the library is asked, so an oversized part
// never reaches the library's invalid-parameter handling, which may end the process.
errno_t SplitBounded(const wchar_t* path, wchar_t* drive, size_t driveCapacity, wchar_t* folder, wchar_t* name,
                     wchar_t* extension, size_t partCapacity)
{
    // Cleared before any check, so every early return leaves all parts empty.
    drive[0] = folder[0] = name[0] = extension[0] = L'\0';
    if (path == nullptr) {
        return EINVAL;
    }
    const PartLengths parts = MeasureParts(path);
    // The comparison is >= because each buffer also needs room for its terminating null: a part
    // exactly as long as the capacity is refused.
    if (parts.drive >= driveCapacity || parts.folder >= partCapacity || parts.name >= partCapacity ||
        parts.extension >= partCapacity) {
        return ERANGE;
    }
    return _wsplitpath_s(path, drive, driveCapacity, folder, partCapacity, name, partCapacity, extension, partCapacity);
}

}  // namespace

errno_t SplitPath(const wchar_t* path, wchar_t (&drive)[kSplitDriveCapacity], wchar_t (&folder)[kPathCapacity],
                  wchar_t (&name)[kPathCapacity], wchar_t (&extension)[kPathCapacity])
{
    return SplitBounded(path, drive, kSplitDriveCapacity, folder, name, extension, kPathCapacity);
}

errno_t SplitPathLong(const wchar_t* path, wchar_t (&drive)[kSplitDriveCapacity],
                      wchar_t (&folder)[kSplitLongPartCapacity], wchar_t (&name)[kSplitLongPartCapacity],
                      wchar_t (&extension)[kSplitLongPartCapacity])
{
    return SplitBounded(path, drive, kSplitDriveCapacity, folder, name, extension, kSplitLongPartCapacity);
}

std::wstring PathParts::Parent() const
{
    // For drive "C:" and folder "\", this gives "C:".
    return WithoutTrailingBackslash(drive + folder);
}

PathParts SplitIntoParts(const std::wstring& path)
{
    wchar_t drive[kSplitDriveCapacity] = {};
    wchar_t folder[kPathCapacity] = {};
    wchar_t name[kPathCapacity] = {};
    wchar_t extension[kPathCapacity] = {};
    // The result is ignored: on an early error the buffers are already empty, so the parts come
    // out empty.
    SplitPath(path.c_str(), drive, folder, name, extension);
    return PathParts{drive, folder, name, extension};
}

std::wstring WithoutTrailingBackslash(std::wstring text)
{
    if (!text.empty() && text.back() == L'\\') text.pop_back();
    return text;
}

bool SameIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

bool StartsWithIgnoringCase(const std::wstring& text, const std::wstring& prefix)
{
    // Only the first prefix.size() characters of text are compared; the size test first keeps that
    // count within text.
    return text.size() >= prefix.size() &&
           CompareStringOrdinal(text.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                                static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

std::wstring FullPathOf(const std::wstring& path)
{
    if (path.empty()) return std::wstring();
    DWORD capacity = MAX_PATH;
    // When the buffer is too small, GetFullPathNameW returns the size it needs, null included. For
    // a 300-character result, the first call returns 301, capacity becomes 302, and the second
    // call fits. After three tries the result is empty.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::wstring full(capacity, L'\0');
        const DWORD length = GetFullPathNameW(path.c_str(), capacity, full.data(), nullptr);
        // Zero means the system could not form the path.
        if (length == 0) return std::wstring();
        if (length < capacity) {
            full.resize(length);
            return full;
        }
        capacity = length + 1;
    }
    return std::wstring();
}

}  // namespace os
