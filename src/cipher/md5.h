// MD5 message digest (RFC 1321): turns a key text into the 16-byte RC4 key.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cipher {

inline constexpr std::size_t kMd5DigestSize = 16;

// Writes the MD5 digest of `length` bytes at `data` into `digest`.
void ComputeMd5(const void* data, std::size_t length, uint8_t (&digest)[kMd5DigestSize]);

}  // namespace cipher
