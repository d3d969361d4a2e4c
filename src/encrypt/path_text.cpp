/*
 * Holds small path helpers. Paths are split into parts through SplitPath with fixed-size buffers.
 * Texts are compared ordinally without case through CompareStringOrdinal. Full paths come from
 * GetFullPathNameW, whose buffer grows when it is too small.
 */
#include "encrypt/path_text.h"

#include <windows.h>

#include "dialogs/split_path.h"

namespace vk {

std::wstring PathParts::Parent() const
{
    // The drive and folder parts are joined, and a single trailing backslash is dropped.
    return WithoutTrailingBackslash(drive + folder);
}

PathParts SplitIntoParts(const std::wstring& path)
{
    wchar_t drive[kSplitDriveCapacity] = {};
    wchar_t folder[kSplitPartCapacity] = {};
    wchar_t name[kSplitPartCapacity] = {};
    wchar_t extension[kSplitPartCapacity] = {};
    SplitPath(path.c_str(), drive, folder, name, extension);
    return PathParts{drive, folder, name, extension};
}

std::wstring WithoutTrailingBackslash(std::wstring text)
{
    // Only one backslash is removed, so "C:\" becomes "C:".
    if (!text.empty() && text.back() == L'\\') text.pop_back();
    return text;
}

bool SameIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

bool StartsWithIgnoringCase(const std::wstring& text, const std::wstring& prefix)
{
    // The size check comes first, so the compared length never runs past the end of `text`.
    return text.size() >= prefix.size() &&
           CompareStringOrdinal(text.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                                static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

std::wstring FullPathOf(const std::wstring& path)
{
    if (path.empty()) return std::wstring();
    DWORD capacity = MAX_PATH;
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::wstring full(capacity, L'\0');
        const DWORD length = GetFullPathNameW(path.c_str(), capacity, full.data(), nullptr);
        // Zero means the call failed, and the result is empty.
        if (length == 0) return std::wstring();
        if (length < capacity) {
            full.resize(length);
            return full;
        }
        // When the buffer was too small, the returned length is the size needed, so the next
        // attempt's buffer holds it. After three too-small answers the result is empty.
        capacity = length + 1;
    }
    return std::wstring();
}

}  // namespace vk
