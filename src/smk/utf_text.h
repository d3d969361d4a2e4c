// UTF-8 and UTF-16: the tool's messages, arguments and Linux names are UTF-8; the
// container format and Windows names are UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace smk {

// False, with `wide` empty, for bytes that are no UTF-8 text (overlong forms,
// surrogates and values beyond U+10FFFF included).
bool Utf8ToUtf16(std::string_view utf8, std::u16string& wide);

// UTF-8 of UTF-16 text; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view wide);

}  // namespace smk
