// The buffer cipher: RC4 keyed with the MD5 digest of a narrow key text, applied in
// place. Every call starts the key stream afresh, so the spans a writer enciphers
// one by one must be deciphered with exactly the same division.
#pragma once

#include <cstdint>

namespace cipher {

// Result of a call that was given no buffer (with a nonzero length) or no key text;
// the buffer is left untouched. Every other call returns 0.
inline constexpr int kCipherMissingArgument = -1;

// Enciphers `length` bytes at `buffer` in place under `keyText`. The key is the bytes
// of `keyText` before its first NUL; nothing else is hashed.
int EncipherBuffer(void* buffer, uint32_t length, const char* keyText);

// Deciphers in place; RC4 is its own inverse, so this is the same transformation.
int DecipherBuffer(void* buffer, uint32_t length, const char* keyText);

}  // namespace cipher
