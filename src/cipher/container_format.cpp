/*
 * The first bytes are read once, when the source is made, and the format is told from them. Read
 * and Skip first use up the held prefix, counting in m_prefixGiven, and only then reach the source
 * below.
 */
#include "cipher/container_format.h"

#include <algorithm>
#include <cstring>

namespace cipher {

ContainerFormat FormatOfPrefix(std::span<const uint8_t> prefix)
{
    if (prefix.size() < kSealedMagic.size()) return ContainerFormat::Smk;
    return std::equal(kSealedMagic.begin(), kSealedMagic.end(), prefix.begin()) ? ContainerFormat::Sealed
                                                                                : ContainerFormat::Smk;
}

PrefixedSource::PrefixedSource(ByteSource& in) : m_in(in)
{
    // A failed read stores -1, which makes Format report Smk and makes every Read and Skip fail.
    // An empty source stores 0, which Format also takes as Smk.
    m_prefixLength = m_in.Read(m_prefix.data(), m_prefix.size());
}

ContainerFormat PrefixedSource::Format() const
{
    if (m_prefixLength <= 0) return ContainerFormat::Smk;
    return FormatOfPrefix(std::span(m_prefix).first(static_cast<std::size_t>(m_prefixLength)));
}

std::ptrdiff_t PrefixedSource::Read(void* bytes, std::size_t length)
{
    if (m_prefixLength < 0) return -1;
    // The prefix bytes not yet given out; 0 once all have been.
    const std::size_t held = static_cast<std::size_t>(m_prefixLength) - m_prefixGiven;
    const std::size_t take = std::min(length, held);
    if (take > 0) std::memcpy(bytes, m_prefix.data() + m_prefixGiven, take);
    m_prefixGiven += take;
    // A short prefix was the end of the bytes: nothing follows it.
    if (take == length || static_cast<std::size_t>(m_prefixLength) < m_prefix.size()) {
        return static_cast<std::ptrdiff_t>(take);
    }
    // The rest comes from below. A failure there fails the whole call, even when prefix bytes were
    // already copied into `bytes`.
    const std::ptrdiff_t rest = m_in.Read(static_cast<uint8_t*>(bytes) + take, length - take);
    return rest < 0 ? -1 : static_cast<std::ptrdiff_t>(take) + rest;
}

std::int64_t PrefixedSource::Skip(std::int64_t count)
{
    if (m_prefixLength < 0) return -1;
    const std::size_t held = static_cast<std::size_t>(m_prefixLength) - m_prefixGiven;
    // Mirrors Read: the prefix is passed first, and a count of 0 returns 0 without touching the
    // source below.
    const std::int64_t take = std::min<std::int64_t>(count, static_cast<std::int64_t>(held));
    m_prefixGiven += static_cast<std::size_t>(take);
    // A short prefix already met the end of the bytes, so nothing below is skipped.
    if (take == count || static_cast<std::size_t>(m_prefixLength) < m_prefix.size()) return take;
    const std::int64_t rest = m_in.Skip(count - take);
    return rest < 0 ? -1 : take + rest;
}

}  // namespace cipher
