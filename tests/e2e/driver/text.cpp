/*
 * Converts text between UTF-8 and UTF-16 with the Win32 code-page calls, and paths between Unix
 * form and Wine's Z: drive form.
 */
#include "text.h"

#include <windows.h>

namespace e2e {

std::wstring Utf8ToWide(std::string_view utf8)
{
    // Empty input returns at once. Otherwise the first call measures the result and the second
    // fills a string of exactly that length.
    if (utf8.empty()) return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

std::string WideToUtf8(std::wstring_view wide)
{
    if (wide.empty()) return {};
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::wstring UnixToWinePath(std::string_view unixPath)
{
    std::wstring path = Utf8ToWide(unixPath);
    for (wchar_t& c : path) {
        if (c == L'/') c = L'\\';
    }
    // Only an absolute path gets the drive: "tmp/x" becomes "tmp\x".
    if (!unixPath.empty() && unixPath.front() == '/') path.insert(0, L"Z:");
    return path;
}

std::string WineToUnixPath(std::wstring_view winePath)
{
    // A lowercase z is accepted as well; "C:\x" or a single character gives empty.
    if (winePath.size() < 2 || (winePath[0] != L'Z' && winePath[0] != L'z') || winePath[1] != L':') return {};
    std::wstring rest(winePath.substr(2));
    for (wchar_t& c : rest) {
        if (c == L'\\') c = L'/';
    }
    // A bare "Z:" maps to the root "/".
    if (rest.empty()) rest = L"/";
    return WideToUtf8(rest);
}

}  // namespace e2e
