#include "cipher/sealed_chunk_sink.h"

#include <algorithm>

#include "cipher/sealed_chunk_nonce.h"
#include "cipher/secure_clear.h"

namespace cipher {

SealedChunkSink::SealedChunkSink(SpanSink& out, const crypto::Key256& streamKey, uint32_t chunkBytes)
    : m_out(out), m_aead(streamKey.Span()), m_sealed(std::size_t(chunkBytes) + crypto::kGcmTagBytes),
      m_chunkBytes(chunkBytes)
{
    m_plain.reserve(chunkBytes);
    m_open = m_aead.Ready() && chunkBytes > 0;
}

SealedChunkSink::~SealedChunkSink()
{
    m_plain.resize(m_plain.capacity());
    SecureClear(m_plain.data(), m_plain.size());
}

bool SealedChunkSink::Write(const void* bytes, std::size_t length)
{
    const uint8_t* next = static_cast<const uint8_t*>(bytes);
    while (m_open && length > 0) {
        // A full chunk is sealed only once more bytes follow it: the last chunk is
        // known only at Finish.
        if (m_plain.size() == m_chunkBytes && !SealHeld(false)) return false;
        const std::size_t take = std::min<std::size_t>(length, m_chunkBytes - m_plain.size());
        m_plain.insert(m_plain.end(), next, next + take);
        next += take;
        length -= take;
    }
    return m_open;
}

bool SealedChunkSink::Finish()
{
    if (!m_open || !SealHeld(true)) return false;
    m_open = false;
    return true;
}

bool SealedChunkSink::SealHeld(bool last)
{
    // The chunk number cannot run out in practice (2^64 chunks); a sink refuses rather
    // than repeat a nonce.
    if (m_chunkNumber == UINT64_MAX) m_open = false;
    const ChunkNonce nonce = SealedChunkNonce(m_chunkNumber, last);
    const std::size_t length = m_plain.size();
    const auto tag = std::span<uint8_t, crypto::kGcmTagBytes>(m_sealed.data() + length, crypto::kGcmTagBytes);
    m_open = m_open && m_aead.Seal(nonce, {}, m_plain, m_sealed.data(), tag) &&
             m_out.Write(m_sealed.data(), length + crypto::kGcmTagBytes);
    SecureClear(m_plain.data(), m_plain.size());
    m_plain.clear();
    ++m_chunkNumber;
    return m_open;
}

}  // namespace cipher
