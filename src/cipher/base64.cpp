/*
 * Turns each three-byte group into four alphabet characters of six bits each, and pads a short
 * last group with '='.
 */
#include "cipher/base64.h"

#include <cstdint>

namespace cipher {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

bool Base64Encode(const void* data, std::size_t length, char* out, std::size_t outSize)
{
    // The extra byte holds the NUL, so zero bytes with a null pointer give an empty text.
    if (out == nullptr || outSize < Base64EncodedLength(length) + 1) return false;
    if (data == nullptr && length != 0) return false;

    const auto* bytes = static_cast<const uint8_t*>(data);
    char* next = out;
    for (std::size_t offset = 0; offset < length; offset += 3) {
        // For 4 bytes there is one full group, then a 1-byte group that gives two characters and
        // '=='.
        const std::size_t groupLength = length - offset < 3 ? length - offset : 3;
        // Missing bytes stay zero in the 24-bit group.
        uint32_t group = uint32_t(bytes[offset]) << 16;
        if (groupLength > 1) group |= uint32_t(bytes[offset + 1]) << 8;
        if (groupLength > 2) group |= bytes[offset + 2];
        *next++ = kAlphabet[(group >> 18) & 0x3f];
        *next++ = kAlphabet[(group >> 12) & 0x3f];
        *next++ = groupLength > 1 ? kAlphabet[(group >> 6) & 0x3f] : '=';
        *next++ = groupLength > 2 ? kAlphabet[group & 0x3f] : '=';
    }
    *next = '\0';
    return true;
}

}  // namespace cipher
