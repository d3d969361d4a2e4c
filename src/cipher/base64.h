// Base64 encoding (RFC 4648, standard alphabet, '=' padding, no line breaks): the form
// in which a container header carries the check text of the user's key.
#pragma once

#include <cstddef>

namespace cipher {

// Characters of the Base64 text of `byteCount` bytes, without a terminator.
constexpr std::size_t Base64EncodedLength(std::size_t byteCount)
{
    return (byteCount + 2) / 3 * 4;
}

// Writes the Base64 text of `length` bytes at `data` and a terminating NUL into `out`.
// Returns false, writing nothing, when `out` has fewer than Base64EncodedLength + 1 bytes.
bool Base64Encode(const void* data, std::size_t length, char* out, std::size_t outSize);

}  // namespace cipher
