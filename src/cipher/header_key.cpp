/*
 * Returns the header key fixed by the build, and copies into a caller's buffer either an override
 * of exactly eight characters or that built-in key, with a terminator.
 */
#include "cipher/header_key.h"

#include <cstring>

#ifndef VORNAKEL_HEADER_KEY
#error "VORNAKEL_HEADER_KEY is set by the build"
#endif

namespace cipher {

// sizeof a string literal counts its terminator, hence the - 1.
static_assert(sizeof(VORNAKEL_HEADER_KEY) - 1 == kHeaderKeyLength, "the header key holds 8 characters");

const char* BuiltInHeaderKey()
{
    return VORNAKEL_HEADER_KEY;
}

void ResolveHeaderKey(const char* overrideText, char* out, std::size_t outSize)
{
    if (out == nullptr || outSize <= kHeaderKeyLength) return;
    const bool overrideUsable = overrideText != nullptr && std::strlen(overrideText) == kHeaderKeyLength;
    std::memcpy(out, overrideUsable ? overrideText : BuiltInHeaderKey(), kHeaderKeyLength);
    out[kHeaderKeyLength] = '\0';
}

}  // namespace cipher
