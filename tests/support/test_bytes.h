// Small helpers shared by the unit tests: hexadecimal text and byte vectors.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace test_support {

inline std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (std::size_t k = 0; k + 1 < hex.size(); k += 2)
        bytes.push_back(uint8_t(std::stoul(hex.substr(k, 2), nullptr, 16)));
    return bytes;
}

inline std::string ToHex(const uint8_t* bytes, std::size_t length)
{
    std::string hex;
    char pair[3];
    for (std::size_t k = 0; k < length; ++k) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[k]);
        hex += pair;
    }
    return hex;
}

// Reproducible bytes that are not a simple pattern.
inline std::vector<uint8_t> PseudoRandomBytes(std::size_t length, uint32_t seed)
{
    std::vector<uint8_t> bytes(length);
    for (auto& byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = uint8_t(seed >> 24);
    }
    return bytes;
}

}  // namespace test_support
