// Which of the two container formats a file holds, told by its first bytes: the sealed
// format by its magic (sealed_header.h), anything else is left to the ".smk" reader,
// whose header has no plain magic (it is enciphered whole).
//
// A reader that must look before it knows which reader to use takes the first bytes
// with ReadFormatPrefix and hands the readers a PrefixedSource that gives those bytes
// again, then the rest: neither reader changes, and nothing is read twice.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "cipher/byte_source.h"
#include "cipher/sealed_header.h"

namespace cipher {

enum class ContainerFormat { Smk, Sealed };

inline constexpr std::size_t kFormatPrefixBytes = kSealedMagic.size();

// The format whose first bytes are `prefix` (fewer than kFormatPrefixBytes: Smk, whose
// reader then tells that it is too short).
ContainerFormat FormatOfPrefix(std::span<const uint8_t> prefix);

// The first bytes of a container, then the rest from the source below.
class PrefixedSource final : public ByteSource {
public:
    // Reads up to kFormatPrefixBytes from `in` (which must outlive this source).
    explicit PrefixedSource(ByteSource& in);

    // False when the first read failed (the source below keeps why).
    bool PrefixRead() const { return m_prefixLength >= 0; }
    ContainerFormat Format() const;

    std::ptrdiff_t Read(void* bytes, std::size_t length) override;
    std::int64_t Skip(std::int64_t count) override;

private:
    ByteSource& m_in;
    std::array<uint8_t, kFormatPrefixBytes> m_prefix{};
    std::ptrdiff_t m_prefixLength = 0;  // -1 when the read failed
    std::size_t m_prefixGiven = 0;
};

}  // namespace cipher
