/*
 * Computes an MD5 digest in one pass. Whole 64-byte blocks go straight from the input through
 * ProcessBlock. The leftover bytes, the marker, the padding and the bit length are then laid out
 * in a zeroed stack buffer of one or two blocks and processed the same way. The four-word state
 * starts at the standard's fixed values and is stored little-endian as the 16 digest bytes.
 */
#include "cipher/md5.h"

#include <cstring>

namespace cipher {
namespace {

constexpr uint32_t kSineTable[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr int kShifts[64] = {
    7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
    14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
    4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21,
};

constexpr std::size_t kBlockSize = 64;

uint32_t RotateLeft(uint32_t value, int count)
{
    // Every count comes from kShifts, 4 to 23, so neither shift reaches 32.
    return (value << count) | (value >> (32 - count));
}

uint32_t LoadLittleEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void StoreLittleEndian32(uint32_t value, uint8_t* bytes)
{
    for (int k = 0; k < 4; ++k) bytes[k] = uint8_t(value >> (8 * k));
}

void ProcessBlock(uint32_t (&state)[4], const uint8_t* block)
{
    uint32_t words[16];
    for (int k = 0; k < 16; ++k) words[k] = LoadLittleEndian32(block + 4 * k);

    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    // Four rounds of 16 steps: each round picks its mixing function and the order in which it
    // takes the message words. For example, step 17, in round two, takes word (5 * 17 + 1) % 16 =
    // 6.
    for (int step = 0; step < 64; ++step) {
        uint32_t mixed;
        int wordIndex;
        switch (step / 16) {
        case 0:
            mixed = (b & c) | (~b & d);
            wordIndex = step;
            break;
        case 1:
            mixed = (d & b) | (~d & c);
            wordIndex = (5 * step + 1) % 16;
            break;
        case 2:
            mixed = b ^ c ^ d;
            wordIndex = (3 * step + 5) % 16;
            break;
        default:
            mixed = c ^ (b | ~d);
            wordIndex = (7 * step) % 16;
            break;
        }
        const uint32_t rotated = RotateLeft(a + mixed + kSineTable[step] + words[wordIndex], kShifts[step]);
        // The registers turn one place per step: only b takes the new value, and the others move
        // down.
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    // Adding the block's result to the state it started from chains each block to the ones before
    // it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

}  // namespace

void ComputeMd5(const void* data, std::size_t length, uint8_t (&digest)[kMd5DigestSize])
{
    uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    const auto* bytes = static_cast<const uint8_t*>(data);

    // For example, length 100 gives whole = 64: one block is processed from the input, and 36
    // bytes are left for the tail.
    std::size_t whole = length - length % kBlockSize;
    for (std::size_t offset = 0; offset < whole; offset += kBlockSize) ProcessBlock(state, bytes + offset);

    // The tail, the 0x80 marker, zero padding and the bit length fill one or two last blocks.
    uint8_t tail[2 * kBlockSize] = {};
    const std::size_t tailLength = length - whole;
    // For length 0 neither the block loop nor this copy touches `data`.
    if (tailLength > 0) std::memcpy(tail, bytes + whole, tailLength);
    tail[tailLength] = 0x80;
    // With 36 tail bytes, 36 + 1 + 8 = 45 fits one block, and the length goes to bytes 56..63.
    // With 56 tail bytes, 65 does not fit, so the length goes to bytes 120..127 of two blocks.
    const std::size_t tailBlocks = tailLength + 1 + 8 <= kBlockSize ? 1 : 2;
    const uint64_t bitLength = uint64_t(length) * 8;
    for (int k = 0; k < 8; ++k) tail[tailBlocks * kBlockSize - 8 + k] = uint8_t(bitLength >> (8 * k));
    for (std::size_t block = 0; block < tailBlocks; ++block) ProcessBlock(state, tail + block * kBlockSize);

    for (int k = 0; k < 4; ++k) StoreLittleEndian32(state[k], digest + 4 * k);
}

}  // namespace cipher
