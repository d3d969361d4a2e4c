// The buffer cipher: RC4 keyed with the MD5 digest of a narrow key text, applied in
// place. Every call starts the key stream afresh, so the spans a writer enciphers
// one by one must be deciphered with exactly the same division.
//
// Because every span meets the start of its key's stream, the leading bytes of the
// streams of the last two keys are kept (KeyStreamCache, up to one content chunk):
// a span is then an exclusive or with them; the digest of the key text used last is
// kept too. The calls are safe from several threads.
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

// Clears the kept key streams and key digest, which are as secret as their keys. The program calls
// it when a run ends; a later call computes its key stream afresh.
void ForgetKeyStreams();

}  // namespace cipher
