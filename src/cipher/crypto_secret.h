// A fixed number of secret bytes (a key) that are cleared wherever the holder ends:
// every copy of a derived key lives in one of these.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "cipher/secure_clear.h"

namespace cipher::crypto {

template <std::size_t N> class SecretBytes {
public:
    SecretBytes() = default;
    SecretBytes(const SecretBytes& other) = default;
    SecretBytes& operator=(const SecretBytes& other) = default;
    ~SecretBytes() { Clear(); }

    std::span<uint8_t, N> Span() { return m_bytes; }
    std::span<const uint8_t, N> Span() const { return m_bytes; }
    void Clear() { SecureClear(m_bytes.data(), m_bytes.size()); }

private:
    std::array<uint8_t, N> m_bytes{};
};

using Key256 = SecretBytes<32>;

}  // namespace cipher::crypto
