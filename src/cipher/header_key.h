// The fixed key text that enciphers every container header.
#pragma once

#include <cstddef>

namespace cipher {

// Length of the header key text in narrow characters.
inline constexpr std::size_t kHeaderKeyLength = 8;

// The value chosen when the program was built.
const char* BuiltInHeaderKey();

// The header key in effect: `overrideText` when it holds exactly 8 characters,
// otherwise the built-in value. Start-up passes the text of the environment variable
// VORNAKEL_HEADER_KEY (null when it is unset); this code reads no environment.
// Writes the text with its terminator into `out`, which must hold at least
// kHeaderKeyLength + 1 bytes; a smaller or missing `out` is left untouched.
void ResolveHeaderKey(const char* overrideText, char* out, std::size_t outSize);

}  // namespace cipher
