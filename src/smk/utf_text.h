// UTF-8 and UTF-16: the tool's messages, arguments and Linux names are UTF-8; the
// container format and Windows names are UTF-16.
#pragma once

#include <string>
#include <string_view>

#include "cipher/utf8_append.h"

namespace smk {

// False, with `wide` empty, for bytes that are no UTF-8 text (overlong forms,
// surrogates and values beyond U+10FFFF included).
bool Utf8ToUtf16(std::string_view utf8, std::u16string& wide);

// The character that starts at `at` in `utf8`, and `at` moved past it. False, with
// `at` moved one byte on, for a byte that starts no valid UTF-8 sequence there.
bool NextUtf8Character(std::string_view utf8, std::size_t& at, char32_t& value);

// UTF-8 of one character (no surrogate).
using cipher::AppendUtf8;

// UTF-8 of UTF-16 text; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view wide);

}  // namespace smk
