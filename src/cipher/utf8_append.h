// UTF-8 of one character, for the texts that leave UTF-16 for UTF-8: the sealed
// format's passphrase and smk's messages and names.
#pragma once

#include <string>

namespace cipher {

// Appends the UTF-8 form of `value` (a code point, no surrogate) to `out`.
void AppendUtf8(std::string& out, char32_t value);

}  // namespace cipher
