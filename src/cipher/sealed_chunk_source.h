// The reading side of a sealed stream: reads sealed chunks from the source below and
// gives back the plain record bytes, each chunk's bytes only after the chunk verified
// (sealed_header.h). A chunk that does not verify, a stream cut short, anything after
// the last chunk: the source fails with the fault ChangedOrDamaged, never a quiet end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cipher/byte_source.h"
#include "cipher/crypto_primitives.h"
#include "cipher/crypto_secret.h"

namespace cipher {

enum class SealedStreamFault {
    None,
    ReadFailed,        // the source below failed (it keeps why)
    ChangedOrDamaged,  // a chunk did not verify, or the chunks were cut, moved or added to
    LibraryFailed,     // the cryptographic library failed before it could tell
};

class SealedChunkSource final : public ByteSource {
public:
    // `in` gives the stored chunks (the bytes after the header) and must outlive this
    // source. `chunkBytes` is the header's chunk size.
    SealedChunkSource(ByteSource& in, const crypto::Key256& streamKey, uint32_t chunkBytes);
    ~SealedChunkSource() override;
    SealedChunkSource(const SealedChunkSource&) = delete;
    SealedChunkSource& operator=(const SealedChunkSource&) = delete;

    // Verified plain bytes; 0 only after the last chunk verified and its bytes were
    // given; -1 on a fault (see Fault), also on every call after it.
    std::ptrdiff_t Read(void* bytes, std::size_t length) override;

    SealedStreamFault Fault() const { return m_fault; }

    // True when every plain byte has been read and the last chunk verified; reads on
    // to find out (a reader that knows its records ended calls it to prove that nothing
    // follows them). False when bytes remain or on a fault.
    bool AtVerifiedEnd();

    // How many chunks verified so far.
    uint64_t VerifiedChunks() const { return m_chunkNumber; }

private:
    bool OpenNextChunk();
    std::size_t FillStored();
    bool Fail(SealedStreamFault fault);

    ByteSource& m_in;
    crypto::Aes256Gcm m_aead;
    uint32_t m_chunkBytes;
    std::vector<uint8_t> m_stored;  // one stored chunk and one byte of the next
    std::size_t m_carried = 0;      // bytes of the next chunk already in m_stored
    std::vector<uint8_t> m_plain;   // the verified bytes of the current chunk
    std::size_t m_given = 0;        // of m_plain
    uint64_t m_chunkNumber = 0;
    bool m_lastVerified = false;
    SealedStreamFault m_fault = SealedStreamFault::None;
};

}  // namespace cipher
