// The writing side of a sealed stream: takes the plain record bytes of a container in
// any pieces, cuts them into chunks and writes each one sealed (sealed_header.h) to the
// sink below. Finish() seals the last chunk; a stream that was never finished ends on a
// chunk not marked last, which a reader refuses as cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cipher/container_writing.h"
#include "cipher/crypto_primitives.h"
#include "cipher/crypto_secret.h"

namespace cipher {

class SealedChunkSink final : public SpanSink {
public:
    // `out` receives the sealed chunks and must outlive this sink. `chunkBytes` is the
    // header's chunk size.
    SealedChunkSink(SpanSink& out, const crypto::Key256& streamKey, uint32_t chunkBytes);
    ~SealedChunkSink() override;
    SealedChunkSink(const SealedChunkSink&) = delete;
    SealedChunkSink& operator=(const SealedChunkSink&) = delete;

    // False when a chunk could not be sealed or written, or after Finish; the sink then
    // takes nothing more.
    bool Write(const void* bytes, std::size_t length) override;

    // Seals and writes the bytes still held as the last chunk. False as Write is.
    bool Finish();

private:
    bool SealHeld(bool last);

    SpanSink& m_out;
    crypto::Aes256Gcm m_aead;
    std::vector<uint8_t> m_plain;   // the chunk being filled, its capacity the chunk size
    std::vector<uint8_t> m_sealed;  // a chunk as stored: enciphered bytes, then the tag
    uint32_t m_chunkBytes;
    uint64_t m_chunkNumber = 0;
    bool m_open = true;
};

}  // namespace cipher
