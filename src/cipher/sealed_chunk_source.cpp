#include "cipher/sealed_chunk_source.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "cipher/sealed_chunk_nonce.h"
#include "cipher/secure_clear.h"

namespace cipher {

SealedChunkSource::SealedChunkSource(ByteSource& in, const crypto::Key256& streamKey, uint32_t chunkBytes)
    : m_in(in), m_aead(streamKey.Span()), m_chunkBytes(chunkBytes),
      m_stored(std::size_t(chunkBytes) + crypto::kGcmTagBytes + 1), m_plain(chunkBytes)
{
    if (!m_aead.Ready()) m_fault = SealedStreamFault::LibraryFailed;
    m_plain.clear();
}

SealedChunkSource::~SealedChunkSource()
{
    m_plain.resize(m_plain.capacity());
    SecureClear(m_plain.data(), m_plain.size());
}

std::ptrdiff_t SealedChunkSource::Read(void* bytes, std::size_t length)
{
    if (m_fault != SealedStreamFault::None) return -1;
    if (length == 0) return 0;
    while (m_given == m_plain.size()) {
        if (m_lastVerified) return 0;
        if (!OpenNextChunk()) return -1;
    }
    const std::size_t take = std::min(length, m_plain.size() - m_given);
    std::memcpy(bytes, m_plain.data() + m_given, take);
    m_given += take;
    return std::ptrdiff_t(take);
}

bool SealedChunkSource::AtVerifiedEnd()
{
    while (m_fault == SealedStreamFault::None && m_given == m_plain.size() && !m_lastVerified) OpenNextChunk();
    return m_fault == SealedStreamFault::None && m_given == m_plain.size() && m_lastVerified;
}

bool SealedChunkSource::Fail(SealedStreamFault fault)
{
    m_fault = fault;
    return false;
}

// Reads until m_stored is full or the source ends; returns the bytes it holds, or
// SIZE_MAX when the source failed.
std::size_t SealedChunkSource::FillStored()
{
    std::size_t filled = m_carried;
    while (filled < m_stored.size()) {
        const std::ptrdiff_t got = m_in.Read(m_stored.data() + filled, m_stored.size() - filled);
        if (got < 0) return SIZE_MAX;
        if (got == 0) break;
        filled += std::size_t(got);
    }
    return filled;
}

// Reads one stored chunk and one byte more: a chunk followed by another byte is not the
// last, a chunk the source ends within is. Opens it under the nonce that says so.
bool SealedChunkSource::OpenNextChunk()
{
    const std::size_t filled = FillStored();
    if (filled == SIZE_MAX) return Fail(SealedStreamFault::ReadFailed);
    const bool last = filled < m_stored.size();
    const std::size_t storedLength = last ? filled : filled - 1;
    // No tag: cut at a chunk boundary or inside a tag. An empty last chunk after others
    // is never written, so it is not taken either.
    if (storedLength < crypto::kGcmTagBytes) return Fail(SealedStreamFault::ChangedOrDamaged);
    const std::size_t plainLength = storedLength - crypto::kGcmTagBytes;
    if (last && plainLength == 0 && m_chunkNumber > 0) return Fail(SealedStreamFault::ChangedOrDamaged);
    if (m_chunkNumber == UINT64_MAX) return Fail(SealedStreamFault::ChangedOrDamaged);

    const ChunkNonce nonce = SealedChunkNonce(m_chunkNumber, last);
    const auto tag =
        std::span<const uint8_t, crypto::kGcmTagBytes>(m_stored.data() + plainLength, crypto::kGcmTagBytes);
    m_plain.resize(plainLength);
    m_given = 0;
    const crypto::OpenVerdict verdict =
        m_aead.Open(nonce, {}, std::span<const uint8_t>(m_stored.data(), plainLength), tag, m_plain.data());
    if (verdict != crypto::OpenVerdict::Opened) {
        m_plain.clear();
        return Fail(verdict == crypto::OpenVerdict::Refused ? SealedStreamFault::ChangedOrDamaged
                                                            : SealedStreamFault::LibraryFailed);
    }
    // The byte read past a chunk that is not the last begins the next one.
    m_carried = last ? 0 : 1;
    if (!last) m_stored[0] = m_stored[storedLength];
    m_lastVerified = last;
    ++m_chunkNumber;
    return true;
}

}  // namespace cipher
