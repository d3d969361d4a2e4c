// Explicit little-endian loads and stores. Container bytes are read and written
// through these, never by laying a record over the bytes, so the format does not
// depend on the machine's byte order or on the alignment of the buffer.
#pragma once

#include <cstdint>

namespace cipher {

// The unsigned value of the 2, 4 or 8 bytes at `bytes`, least significant byte first.
constexpr uint16_t LoadLe16(const uint8_t* bytes)
{
    return uint16_t(bytes[0] | (uint16_t(bytes[1]) << 8));
}

constexpr uint32_t LoadLe32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

constexpr uint64_t LoadLe64(const uint8_t* bytes)
{
    return uint64_t(LoadLe32(bytes)) | (uint64_t(LoadLe32(bytes + 4)) << 32);
}

// Writes `value` into the 2, 4 or 8 bytes at `bytes`, least significant byte first.
// Signed fields are passed as their two's complement bit pattern (the conversion to
// the unsigned type is exact).
constexpr void StoreLe16(uint8_t* bytes, uint16_t value)
{
    bytes[0] = uint8_t(value);
    bytes[1] = uint8_t(value >> 8);
}

constexpr void StoreLe32(uint8_t* bytes, uint32_t value)
{
    for (int k = 0; k < 4; ++k) bytes[k] = uint8_t(value >> (8 * k));
}

constexpr void StoreLe64(uint8_t* bytes, uint64_t value)
{
    for (int k = 0; k < 8; ++k) bytes[k] = uint8_t(value >> (8 * k));
}

}  // namespace cipher
