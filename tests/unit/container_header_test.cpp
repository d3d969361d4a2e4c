/*
 * Pins the 49-byte container header: where BuildContainerHeader places the Base64 of the user's
 * key, the 8-character header key text, the kind byte and the little-endian count and total, and
 * which arguments it refuses while zeroing the header. EncipherContainerHeader enciphers the
 * encoded bytes with the header key. ReadContainerHeader, given that same header key, tells a
 * container apart from short input or from bytes whose kind is not recognised. Only after that
 * does KeyMatchesHeader check a user's key against the header.
 */
#include "cipher/container_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cipher/buffer_cipher.h"
#include "test_bytes.h"

namespace {

// The built-in header key; its 8 characters are stored at offset 24 and also key the header's
// cipher.
constexpr const char* kHeaderKey = "VornaKey";

// The stored (plain, not yet enciphered) bytes of a header.
std::vector<uint8_t> BytesOf(const cipher::ContainerHeader& header)
{
    uint8_t bytes[cipher::kContainerHeaderBytes];
    cipher::EncodeContainerHeader(header, bytes);
    return std::vector<uint8_t>(bytes, bytes + sizeof bytes);
}

std::string HexAt(const cipher::ContainerHeader& header, std::size_t offset, std::size_t length)
{
    return test_support::ToHex(BytesOf(header).data() + offset, length);
}

TEST(ContainerHeader, PlainFieldsAtTheirOffsets)
{
    cipher::ContainerHeader header;
    // Four key bytes encode to the 8 characters "YWJjZA==", and the rest of the 24-byte key field
    // stays zero.
    ASSERT_TRUE(cipher::BuildContainerHeader("abcd", kHeaderKey, 'Y', 0x01020304, 0x0000000123456789LL, header));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(BytesOf(header).data()), 24),
              std::string("YWJjZA==") + std::string(16, '\0'));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(BytesOf(header).data()) + 24, 12),
              std::string("VornaKey\0\0\0\0", 12));
    EXPECT_EQ(BytesOf(header)[36], 'Y');
    // The count 0x01020304 is stored low byte first.
    EXPECT_EQ(HexAt(header, 37, 4), "04030201");
    // A total beyond 4 GiB uses the upper half of the 64-bit field.
    EXPECT_EQ(HexAt(header, 41, 8), "8967452301000000");
}

TEST(ContainerHeader, SingleFileKindAndLargestTotal)
{
    cipher::ContainerHeader header;
    ASSERT_TRUE(cipher::BuildContainerHeader("abcd", kHeaderKey, 'N', 1, 0x7fffffffffffffffLL, header));
    EXPECT_EQ(BytesOf(header)[36], 'N');
    EXPECT_EQ(HexAt(header, 37, 4), "01000000");
    // The largest int64 value, again low byte first, so only the last byte is 7f.
    EXPECT_EQ(HexAt(header, 41, 8), "ffffffffffffff7f");
}

TEST(ContainerHeader, HeadersThatCouldNotBeReadBackAreRefused)
{
    const struct {
        const char* currentKey;
        const char* headerKey;
        char kind;
        const char* why;
    } cases[] = {
        {"abcd", kHeaderKey, 'y', "kind in lower case"},
        {"abcd", kHeaderKey, 0, "no kind"},
        {"abcd", "Seven77", 'Y', "header key of 7 characters"},
        {"abcd", "NineNine9", 'Y', "header key of 9 characters"},
        {"abcd", nullptr, 'Y', "no header key"},
        {nullptr, kHeaderKey, 'Y', "no key"},
        {"abcdefghijklmnopqrs", kHeaderKey, 'Y', "key of 19 bytes"},
    };
    for (const auto& c : cases) {
        cipher::ContainerHeader header;
        // The 0x55 fill shows that a refused build zeroes the whole header rather than leaving
        // earlier bytes.
        std::memset(&header, 0x55, sizeof header);
        // A 19-byte key would encode to 28 Base64 characters, more than the 24-byte key field
        // holds. The header key must have exactly 8 characters, and a lower-case 'y' or a zero
        // kind is refused.
        EXPECT_FALSE(cipher::BuildContainerHeader(c.currentKey, c.headerKey, c.kind, 1, 1, header)) << c.why;
        EXPECT_EQ(HexAt(header, 0, sizeof header), std::string(2 * sizeof header, '0')) << c.why;
    }
}

// Builds a header for the given key and counts, then returns its 49 bytes as enciphered with the
// header key, as they would start a file.
std::vector<uint8_t> EncipheredHeader(const char* currentKey, char kind, int32_t count, int64_t total)
{
    cipher::ContainerHeader header;
    EXPECT_TRUE(cipher::BuildContainerHeader(currentKey, kHeaderKey, kind, count, total, header));
    uint8_t stored[cipher::kContainerHeaderBytes];
    cipher::EncipherContainerHeader(header, kHeaderKey, stored);
    return std::vector<uint8_t>(stored, stored + sizeof stored);
}

TEST(ContainerHeader, WrittenHeaderIsRecognisedAndProvesItsKey)
{
    const int64_t fiveGiB = 5LL << 30;
    std::vector<uint8_t> file = EncipheredHeader("Secret", 'Y', 12, fiveGiB);
    file.resize(file.size() + 100, 0xAB);  // what follows the header is not read

    cipher::ContainerHeader header;
    // The header key alone is enough to recognise the container; the user's key is checked only
    // afterwards.
    ASSERT_EQ(cipher::ReadContainerHeader(file.data(), file.size(), kHeaderKey, header),
              cipher::HeaderCheck::Container);
    // Packed fields are copied out: gtest takes its arguments by reference.
    const char kind = header.Kind;
    const int32_t fileCount = header.FileCount;
    const int64_t byteTotal = header.ByteTotal;
    EXPECT_EQ(kind, 'Y');
    EXPECT_EQ(fileCount, 12);
    EXPECT_EQ(byteTotal, fiveGiB);
    // The key proof is case sensitive: "secret" does not match "Secret".
    EXPECT_TRUE(cipher::KeyMatchesHeader(header, "Secret"));
    EXPECT_FALSE(cipher::KeyMatchesHeader(header, "secret"));
}

TEST(ContainerHeader, HeaderIsEnciphered)
{
    const std::vector<uint8_t> file = EncipheredHeader("abcd", 'N', 1, 10);
    // Neither the Base64 key text nor the kind byte 'N' appears in the stored bytes.
    EXPECT_EQ(std::string(file.begin(), file.begin() + 8).find("YWJj"), std::string::npos);
    EXPECT_NE(file[36], 'N');
    // One span: deciphering all 49 bytes in one call gives the plain header back.
    std::vector<uint8_t> plain = file;
    cipher::DecipherBuffer(plain.data(), uint32_t(plain.size()), kHeaderKey);
    EXPECT_EQ(std::string(plain.begin(), plain.begin() + 8), "YWJjZA==");
    EXPECT_EQ(plain[36], 'N');
}

TEST(ContainerHeader, FewerThanFortyNineBytesIsNoContainer)
{
    const std::vector<uint8_t> file = EncipheredHeader("abcd", 'N', 1, 10);
    // Any count short of 49, zero included, is TooShort however valid the bytes are.
    for (std::size_t count : {std::size_t(0), std::size_t(20), std::size_t(48)}) {
        cipher::ContainerHeader header;
        EXPECT_EQ(cipher::ReadContainerHeader(file.data(), count, kHeaderKey, header), cipher::HeaderCheck::TooShort)
            << count;
    }
    cipher::ContainerHeader header;
    // A null pointer counts as no input even when 49 bytes are claimed.
    EXPECT_EQ(cipher::ReadContainerHeader(nullptr, 49, kHeaderKey, header), cipher::HeaderCheck::TooShort);
}

TEST(ContainerHeader, AnotherHeaderKeyOrPlainBytesAreNoContainer)
{
    const std::vector<uint8_t> file = EncipheredHeader("abcd", 'Y', 1, 10);
    cipher::ContainerHeader header;
    // Deciphering with another header key yields a kind byte that is not recognised, so the
    // verdict is UnknownKind rather than a failure.
    EXPECT_EQ(cipher::ReadContainerHeader(file.data(), file.size(), "OtherKey", header),
              cipher::HeaderCheck::UnknownKind);
    // Deciphering the header with the user's key instead gives unrelated bytes.
    EXPECT_EQ(cipher::ReadContainerHeader(file.data(), file.size(), "abcd", header), cipher::HeaderCheck::UnknownKind);

    // Sixty plain 'x' bytes that were never enciphered are likewise no container.
    const std::string text(60, 'x');
    EXPECT_EQ(cipher::ReadContainerHeader(text.data(), text.size(), kHeaderKey, header),
              cipher::HeaderCheck::UnknownKind);
}

// Readers look only at the kind byte: a header whose key text differs is still a container.
TEST(ContainerHeader, HeaderKeyTextInsideIsNotExamined)
{
    cipher::ContainerHeader plain;
    ASSERT_TRUE(cipher::BuildContainerHeader("abcd", kHeaderKey, 'N', 1, 10, plain));
    // Replaces all 12 bytes of the key text field with 'Z', so the stored text no longer matches
    // the key that enciphers the header.
    std::memset(plain.HeaderKeyText, 'Z', sizeof plain.HeaderKeyText);
    uint8_t stored[cipher::kContainerHeaderBytes];
    cipher::EncipherContainerHeader(plain, kHeaderKey, stored);

    cipher::ContainerHeader header;
    EXPECT_EQ(cipher::ReadContainerHeader(stored, sizeof stored, kHeaderKey, header), cipher::HeaderCheck::Container);
}

}  // namespace
