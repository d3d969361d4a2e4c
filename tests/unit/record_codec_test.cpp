/*
 * Checks the little-endian load and store helpers, then the entry and container header codecs.
 * Each header is checked three ways: fields at their byte offsets, output identical to the packed
 * record's memory, and an exact round trip of arbitrary bytes. StructBytes supplies the reference
 * bytes by copying the record's memory, which matches only on a little-endian machine. Every
 * header is value-initialised, so fields and padding that are not set are zero in both the encoded
 * and the copied bytes.
 */
#include "cipher/record_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cipher/container_header.h"
#include "cipher/little_endian.h"
#include "test_bytes.h"

namespace {

// offset + length must stay within N; the helper reads bytes + offset directly.
template <std::size_t N> std::string Hex(const uint8_t (&bytes)[N], std::size_t offset, std::size_t length)
{
    return test_support::ToHex(bytes + offset, length);
}

// The bytes the writer produced before it encoded field by field: the packed record
// copied as it lies in memory (the build machines are little-endian).
template <typename Record> std::vector<uint8_t> StructBytes(const Record& record)
{
    // The copy includes the padding arrays, so comparisons over these bytes cover every stored
    // byte, not only named fields.
    std::vector<uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

template <std::size_t N> std::vector<uint8_t> Vector(const uint8_t (&bytes)[N])
{
    return std::vector<uint8_t>(bytes, bytes + N);
}

cipher::EntryHeader SampleEntry(uint8_t wide, uint32_t pathBytes, uint32_t baseBytes, uint32_t attributes, int64_t size)
{
    // The {} zeroes UserId, GroupId and the padding arrays, which this helper never sets, so
    // memory copies compare deterministically.
    cipher::EntryHeader header{};
    header.WideNames = wide;
    header.PathBytes = pathBytes;
    header.BaseBytes = baseBytes;
    header.Attributes = attributes;
    header.Stat.Device = 2;
    header.Stat.Inode = 0;
    header.Stat.Mode = 0x81B6;
    header.Stat.LinkCount = 1;
    header.Stat.DeviceAgain = 2;
    header.Stat.Size = size;
    header.Stat.AccessTime = 1700000000;
    header.Stat.WriteTime = 1600000000;
    header.Stat.CreationTime = -86400;  // before 1970
    return header;
}

TEST(LittleEndian, LoadsAndStoresLeastSignificantByteFirst)
{
    const uint8_t bytes[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x88};
    EXPECT_EQ(cipher::LoadLe16(bytes), 0x0201u);
    EXPECT_EQ(cipher::LoadLe32(bytes), 0x04030201u);
    EXPECT_EQ(cipher::LoadLe64(bytes), 0x8807060504030201ull);
    // An odd address, as the fields of an entry header lie.
    EXPECT_EQ(cipher::LoadLe32(bytes + 1), 0x05040302u);

    uint8_t out[8] = {};
    // -2 as 64 bits is 0xFFFFFFFFFFFFFFFE, stored low byte first as fe followed by seven ff.
    cipher::StoreLe64(out, uint64_t(int64_t(-2)));
    EXPECT_EQ(Hex(out, 0, 8), "feffffffffffffff");
    // Writes only bytes 1 to 4: d4 c3 b2 a1. Byte 0 stays fe and bytes 5 to 7 stay ff, showing
    // that a store touches only its own width.
    cipher::StoreLe32(out + 1, 0xA1B2C3D4u);
    EXPECT_EQ(Hex(out, 0, 8), "fed4c3b2a1ffffff");
    cipher::StoreLe16(out + 6, 0x1234);
    EXPECT_EQ(Hex(out, 0, 8), "fed4c3b2a1ff3412");
}

TEST(RecordCodec, EntryHeaderFieldsAtTheirOffsets)
{
    // (5 << 30) + 3 is 0x140000003, which must appear at offset 37 as 03 00 00 40 01 00 00 00.
    // Distinct 32-bit values make any swap of fields visible.
    const cipher::EntryHeader header = SampleEntry(1, 0x11223344, 0x55667788, 0x00004821, (5LL << 30) + 3);
    uint8_t bytes[cipher::kEntryHeaderBytes];
    cipher::EncodeEntryHeader(header, bytes);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(Hex(bytes, 1, 4), "44332211");
    EXPECT_EQ(Hex(bytes, 5, 4), "88776655");
    EXPECT_EQ(Hex(bytes, 9, 4), "21480000");
    EXPECT_EQ(Hex(bytes, 13, 4), "02000000");  // drive number
    EXPECT_EQ(Hex(bytes, 19, 2), "b681");      // mode bits
    EXPECT_EQ(Hex(bytes, 21, 2), "0100");      // link count
    EXPECT_EQ(Hex(bytes, 29, 4), "02000000");  // device number
    EXPECT_EQ(Hex(bytes, 37, 8), "0300004001000000");
    // 1700000000 is 0x6553F100 and 1600000000 is 0x5F5E1000. The next check, -86400, is
    // 0x...FFFEAE80, so its upper bytes must be sign-filled with ff.
    EXPECT_EQ(Hex(bytes, 45, 8), "00f1536500000000");
    EXPECT_EQ(Hex(bytes, 53, 8), "00105e5f00000000");
    EXPECT_EQ(Hex(bytes, 61, 8), "80aefeffffffffff");
}

TEST(RecordCodec, EntryHeaderRoundTripKeepsEveryField)
{
    cipher::EntryHeader header = SampleEntry(0, 27, 12, 0x10, 0);
    header.Stat.Inode = 0xBEEF;
    header.Stat.UserId = -3;
    header.Stat.GroupId = 0x7FFF;
    header.Stat.Padding1[1] = 0x5A;
    header.Stat.Padding2[3] = 0xA5;
    // INT64_MIN, a negative UserId and nonzero padding bytes check that the decoder neither
    // truncates, changes sign nor drops padding.
    header.Stat.Size = INT64_MIN;

    uint8_t bytes[cipher::kEntryHeaderBytes];
    cipher::EncodeEntryHeader(header, bytes);
    const cipher::EntryHeader decoded = cipher::DecodeEntryHeader(bytes);
    EXPECT_EQ(StructBytes(decoded), StructBytes(header));

    // And the other way: any 69 bytes decode and encode back unchanged.
    const std::vector<uint8_t> noise = test_support::PseudoRandomBytes(cipher::kEntryHeaderBytes, 7);
    uint8_t stored[cipher::kEntryHeaderBytes];
    std::memcpy(stored, noise.data(), sizeof stored);
    uint8_t again[cipher::kEntryHeaderBytes];
    cipher::EncodeEntryHeader(cipher::DecodeEntryHeader(stored), again);
    // Random bytes survive decode then encode unchanged, so neither direction normalises any byte,
    // padding included.
    EXPECT_EQ(Vector(again), noise);
}

TEST(RecordCodec, EntryHeaderBytesAreThoseOfThePackedRecord)
{
    // Covers a wide-name path of 2 * 259 bytes and the largest int64 size.
    const cipher::EntryHeader records[] = {
        SampleEntry(0, 14, 7, 0x20, 1048577),
        SampleEntry(1, 2 * 259, 2 * 3, 0x4801, 0x7FFFFFFFFFFFFFFFLL),
        SampleEntry(0, 9, 2, 0x10, 0),
    };
    for (const cipher::EntryHeader& record : records) {
        uint8_t bytes[cipher::kEntryHeaderBytes];
        cipher::EncodeEntryHeader(record, bytes);
        EXPECT_EQ(Vector(bytes), StructBytes(record));
    }
}

TEST(RecordCodec, ContainerHeaderBytesAreThoseOfThePackedRecord)
{
    cipher::ContainerHeader header;
    // The call returns false on failure; ASSERT stops the test before an unfilled header is
    // encoded.
    ASSERT_TRUE(cipher::BuildContainerHeader("abcdefghijklmnop", "VornaKey", 'Y', -1, 0x0123456789ABCDEFLL, header));
    uint8_t bytes[cipher::kContainerHeaderBytes];
    cipher::EncodeContainerHeader(header, bytes);
    EXPECT_EQ(Vector(bytes), StructBytes(header));
    // The -1 passed to the builder lands at offset 37 as ffffffff, and the 64-bit value follows at
    // 41, low byte first.
    EXPECT_EQ(Hex(bytes, 37, 4), "ffffffff");
    EXPECT_EQ(Hex(bytes, 41, 8), "efcdab8967452301");

    const cipher::ContainerHeader decoded = cipher::DecodeContainerHeader(bytes);
    EXPECT_EQ(StructBytes(decoded), StructBytes(header));
}

TEST(RecordCodec, ContainerHeaderDecodesAnyBytes)
{
    const std::vector<uint8_t> noise = test_support::PseudoRandomBytes(cipher::kContainerHeaderBytes, 11);
    uint8_t stored[cipher::kContainerHeaderBytes];
    std::memcpy(stored, noise.data(), sizeof stored);
    const cipher::ContainerHeader header = cipher::DecodeContainerHeader(stored);
    // Copied into a local because EXPECT_EQ takes its arguments by reference, and a member of a
    // packed record cannot bind to one.
    const int32_t fileCount = header.FileCount;
    EXPECT_EQ(fileCount, int32_t(cipher::LoadLe32(stored + 37)));
    uint8_t again[cipher::kContainerHeaderBytes];
    cipher::EncodeContainerHeader(header, again);
    EXPECT_EQ(Vector(again), noise);
}

}  // namespace
