// Narrow text as the program keeps and stores it: code page 932 (Shift-JIS), named
// here rather than taken from the system, so that the expected forms do not change
// with the code page the tests run under.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace test_support {

inline constexpr UINT kNarrowCodePage = 932;

// The narrow form of `wide`; a character the code page lacks becomes its default
// character or a best-fit look-alike, as the plain conversion gives it.
inline std::string Narrow(std::wstring_view wide)
{
    if (wide.empty()) return std::string();
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(kNarrowCodePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) WideCharToMultiByte(kNarrowCodePage, 0, wide.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

// The UTF-16 form of narrow bytes; bytes that are no text of the code page become
// its replacement character.
inline std::wstring Wide(std::string_view narrow)
{
    if (narrow.empty()) return std::wstring();
    const int size = static_cast<int>(narrow.size());
    const int length = MultiByteToWideChar(kNarrowCodePage, 0, narrow.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) MultiByteToWideChar(kNarrowCodePage, 0, narrow.data(), size, wide.data(), length);
    return wide;
}

}  // namespace test_support
