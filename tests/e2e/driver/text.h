// Conversions between the text forms a scenario meets: UTF-16 for Win32, UTF-8 for
// gtest messages and result files, and Unix paths of the machine Wine runs on.
#pragma once

#include <string>
#include <string_view>

namespace e2e {

std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

// The Wine path of a Unix path through drive Z:, which Wine maps to "/":
// "/tmp/a b/x.txt" gives "Z:\tmp\a b\x.txt". A relative path is returned unchanged
// apart from its separators.
std::wstring UnixToWinePath(std::string_view unixPath);

// The inverse for a Z: path ("Z:\tmp\x" gives "/tmp/x"); empty for any other drive.
std::string WineToUnixPath(std::wstring_view winePath);

}  // namespace e2e
