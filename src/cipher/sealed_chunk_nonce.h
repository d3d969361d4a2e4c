// The nonce of one chunk of a sealed stream (sealed_header.h): the chunk number, 11 bytes
// big-endian, then 1 for the last chunk and 0 for any other.
#pragma once

#include <array>
#include <cstdint>

#include "cipher/crypto_primitives.h"

namespace cipher {

using ChunkNonce = std::array<uint8_t, crypto::kGcmNonceBytes>;

constexpr ChunkNonce SealedChunkNonce(uint64_t chunkNumber, bool last)
{
    ChunkNonce nonce{};
    for (int k = 0; k < 8; ++k) nonce[10 - k] = uint8_t(chunkNumber >> (8 * k));
    nonce[11] = last ? 1 : 0;
    return nonce;
}

}  // namespace cipher
