// One line of text for a system error code, for the result log's error lines.
#pragma once

#include <windows.h>

#include <cstddef>

namespace os {

inline constexpr int kErrorTextDone = 0;
inline constexpr int kErrorTextNoDestination = 84;
inline constexpr int kErrorTextNoRoom = 85;

// Writes the system's message for `code` into `destination`, a buffer of
// `destinationBytes` bytes (its capacity in characters is half of that), without the
// message's final line break. A code the system has no text for gives
// "エラーコード <code> の説明文が見つかりません。". The whole destination is cleared
// first; a text that does not fit is cut to capacity − 1 characters and terminated;
// with a capacity of one character or less nothing is copied.
int GetSystemErrorText(DWORD code, wchar_t* destination, size_t destinationBytes);

}  // namespace os
