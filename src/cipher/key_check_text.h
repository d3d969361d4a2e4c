// The key check text at the start of a container header: the Base64 text of the user's
// key, which proves a key typed for decryption before anything is written.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cipher {

// Width of the check text field; a 16-byte key's 24-character text fills it with no NUL.
inline constexpr std::size_t kKeyCheckFieldSize = 24;

// Longest key whose Base64 text fits the field (24 characters are 18 bytes).
inline constexpr std::size_t kMaxCheckableKeyBytes = 18;

// Writes the Base64 text of the bytes of `keyText` before its first NUL into `field`,
// NUL bytes after it to the end of the field. Returns false, leaving the field all NUL,
// when there is no key or it has more than kMaxCheckableKeyBytes bytes, whose text
// would not fit.
bool WriteKeyCheckText(const char* keyText, char (&field)[kKeyCheckFieldSize]);

// Decodes the check text the way every reader of containers does: the text runs to the
// first NUL but never beyond the field; groups of four characters, each character valued
// by the Base64 alphabet, '=' as 0 and any other byte as 255; each group gives its three
// bytes up to the first zero among them; trailing bytes 0x0F, 0xF0 and 0xFF are removed.
// Returns the number of bytes written into `decoded`.
std::size_t DecodeKeyCheckText(const char (&field)[kKeyCheckFieldSize], uint8_t (&decoded)[kMaxCheckableKeyBytes]);

// True when `keyText` (bytes before its NUL) equals the decoded check text byte for
// byte, letter case included. A key whose last byte is 0x0F, 0xF0 or 0xFF (0xF0 is the
// trail byte of some double-byte characters) can never equal the decoded text, whose
// trailing such bytes are removed; for such a key alone the text is also decoded
// without that removal and compared, so the right key still opens its container.
bool KeyMatchesCheckText(const char (&field)[kKeyCheckFieldSize], const char* keyText);

}  // namespace cipher
