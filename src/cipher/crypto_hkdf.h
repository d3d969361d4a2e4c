// HKDF with HMAC-SHA256 (extract, then expand), built on the library's HMAC: one
// secret key gives independent keys for independent purposes, each named by its
// `info`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "cipher/crypto_primitives.h"

namespace cipher::crypto {

// The most bytes one expansion gives (255 blocks of the hash).
inline constexpr std::size_t kMaxHkdfBytes = 255 * kSha256Bytes;

// Fills `derived` (1 to kMaxHkdfBytes bytes) from `inputKey` with `salt` and `info`.
// False when `derived` has no fitting length or the library fails; `derived` is then
// cleared.
bool HkdfSha256(Bytes salt, Bytes inputKey, Bytes info, std::span<uint8_t> derived);

}  // namespace cipher::crypto
