/*
 * Checks how content is cut into spans of 1 MiB. On the writer's side ChunkCount, ChunkOffset and
 * ChunkLength must agree with NextChunkLength, which works from what is left to read, and together
 * the chunks must cover the content exactly. Each chunk is enciphered from the start of the key
 * stream, so the tests encipher and decipher chunk by chunk. The entry header must also store the
 * full 64-bit size.
 */
#include "cipher/content_spans.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cipher/buffer_cipher.h"
#include "cipher/container_records.h"
#include "test_bytes.h"

namespace {

constexpr uint64_t kMiB = 1048576;

// Worked: 4 GiB + 1 is 4096 full chunks and one more of 1 byte, so 4097 chunks. 5 GiB + 3 gives
// 5121 chunks with a last chunk of 3. Size 0 has no chunks at all, and an index one past the last
// chunk gives length 0.
TEST(ContentSpans, ChunkCountsAndLastChunks)
{
    const struct {
        uint64_t size;
        uint64_t chunks;
        uint32_t lastLength;
    } cases[] = {
        {0, 0, 0},
        {1, 1, 1},
        {kMiB - 1, 1, kMiB - 1},
        {kMiB, 1, kMiB},
        {kMiB + 1, 2, 1},
        {2 * kMiB, 2, kMiB},
        {(4ULL << 30) + 1, 4097, 1},  // just over 4 GiB
        {(5ULL << 30) + 3, 5121, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cipher::ChunkCount(c.size), c.chunks) << c.size;
        if (c.chunks == 0) continue;
        EXPECT_EQ(cipher::ChunkLength(c.size, c.chunks - 1), c.lastLength) << c.size;
        EXPECT_EQ(cipher::ChunkOffset(c.chunks - 1) + c.lastLength, c.size) << c.size;
        EXPECT_EQ(cipher::ChunkLength(c.size, c.chunks), 0u) << "past the last chunk of " << c.size;
    }
}

TEST(ContentSpans, ChunksCoverTheContentWithoutGapOrOverlap)
{
    for (const uint64_t size : {kMiB + 1, 3 * kMiB + 12345, (uint64_t{6} << 30) + 7}) {
        uint64_t covered = 0;
        for (uint64_t k = 0; k < cipher::ChunkCount(size); ++k) {
            ASSERT_EQ(cipher::ChunkOffset(k), covered) << size;
            const uint32_t length = cipher::ChunkLength(size, k);
            // Writer and reader must cut at the same place: the length of chunk k equals
            // NextChunkLength applied to what has not been covered yet.
            ASSERT_EQ(length, cipher::NextChunkLength(size - covered)) << size;
            ASSERT_TRUE(length == kMiB || k + 1 == cipher::ChunkCount(size)) << size;
            covered += length;
        }
        EXPECT_EQ(covered, size);
    }
}

TEST(ContentSpans, ReaderChunkLength)
{
    EXPECT_EQ(cipher::NextChunkLength(0), 0u);
    EXPECT_EQ(cipher::NextChunkLength(5), 5u);
    EXPECT_EQ(cipher::NextChunkLength(kMiB), kMiB);
    EXPECT_EQ(cipher::NextChunkLength(kMiB + 1), kMiB);
    EXPECT_EQ(cipher::NextChunkLength(1ULL << 40), kMiB);
}

// Content of 1 MiB + 1 byte is two spans: the last byte meets the first key-stream byte
// again, not the 1,048,577th.
TEST(ContentSpans, KeyStreamRestartsAtEveryChunk)
{
    const uint64_t size = kMiB + 1;
    const std::vector<uint8_t> plain = test_support::PseudoRandomBytes(size, 21);
    std::vector<uint8_t> stored = plain;
    for (uint64_t k = 0; k < cipher::ChunkCount(size); ++k)
        cipher::EncipherBuffer(stored.data() + cipher::ChunkOffset(k), cipher::ChunkLength(size, k), "abcd");

    uint8_t firstKeyStreamByte = 0;
    // Enciphering a zero byte yields the first key-stream byte itself, because the expected values
    // below treat enciphering as XOR with that stream.
    cipher::EncipherBuffer(&firstKeyStreamByte, 1, "abcd");
    EXPECT_EQ(stored[kMiB], uint8_t(plain[kMiB] ^ firstKeyStreamByte));
    EXPECT_EQ(stored[0], uint8_t(plain[0] ^ firstKeyStreamByte));

    std::vector<uint8_t> oneSpan = plain;
    cipher::EncipherBuffer(oneSpan.data(), uint32_t(oneSpan.size()), "abcd");
    EXPECT_NE(stored[kMiB], oneSpan[kMiB]);

    // Deciphering chunk by chunk restores the content.
    for (uint64_t k = 0; k < cipher::ChunkCount(size); ++k)
        cipher::DecipherBuffer(stored.data() + cipher::ChunkOffset(k), cipher::ChunkLength(size, k), "abcd");
    EXPECT_EQ(stored, plain);
}

// An entry header of a file over 4 GiB carries all 64 bits of its size.
TEST(ContentSpans, EntrySizeBeyondFourGiBInTheEntryHeader)
{
    cipher::EntryHeader entry{};
    entry.Stat.Size = (5LL << 30) + 3;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&entry);
    // (5 << 30) + 3 is 0x140000003. Stored little-endian from offset 37 it reads 03 00 00 40 01 00
    // 00 00, so the byte 01 above the low 32 bits is kept.
    EXPECT_EQ(test_support::ToHex(bytes + 37, 8), "0300004001000000");

    cipher::EntryHeader copy;
    std::memcpy(&copy, bytes, sizeof copy);
    EXPECT_EQ(cipher::ChunkCount(uint64_t(copy.Stat.Size)), 5121u);
}

}  // namespace
