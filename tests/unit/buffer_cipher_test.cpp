#include "cipher/buffer_cipher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "test_bytes.h"

namespace {

using test_support::PseudoRandomBytes;
using test_support::ToHex;

std::vector<uint8_t> Enciphered(std::vector<uint8_t> data, const char* keyText)
{
    EXPECT_EQ(cipher::EncipherBuffer(data.data(), uint32_t(data.size()), keyText), 0);
    return data;
}

// RC4 keyed with the MD5 digest of the key bytes, from the first key-stream byte: known
// answers for an ASCII key, the built-in header key and a Shift-JIS key (暗号).
TEST(BufferCipher, KnownKeyStreams)
{
    const struct {
        const char* keyText;
        const char* keyStream;
    } cases[] = {
        {"abcd", "4b7972318e3dbf5ebbdfd532f6985d3a1ef198b5465c54ce"},
        {"VornaKey", "a8bc734b6db1b2903f091c1db9e9d979922a2c45d0e61b35"},
        {"\x88\xc3\x8d\x86", "3498279d72046bbfa9ed66df5f9c46837e95604cf103b07a"},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> stream = Enciphered(std::vector<uint8_t>(24, 0), c.keyText);
        EXPECT_EQ(ToHex(stream.data(), stream.size()), c.keyStream) << c.keyText;
    }
}

TEST(BufferCipher, ZeroLengthLeavesTheBufferAlone)
{
    uint8_t buffer[4] = {1, 2, 3, 4};
    EXPECT_EQ(cipher::EncipherBuffer(buffer, 0, "abcd"), 0);
    EXPECT_EQ(cipher::DecipherBuffer(buffer, 0, "abcd"), 0);
    EXPECT_EQ(ToHex(buffer, 4), "01020304");
}

TEST(BufferCipher, DecipherAndSecondEncipherRestore)
{
    const std::vector<uint8_t> plain = PseudoRandomBytes(1000, 3);
    std::vector<uint8_t> data = Enciphered(plain, "Secret16Chars!!!");
    ASSERT_NE(data, plain);
    EXPECT_EQ(cipher::DecipherBuffer(data.data(), uint32_t(data.size()), "Secret16Chars!!!"), 0);
    EXPECT_EQ(data, plain);
    EXPECT_EQ(Enciphered(Enciphered(plain, "abcd"), "abcd"), plain);
}

// Every call starts the key stream afresh: the container's spans depend on it.
TEST(BufferCipher, EachCallRestartsTheKeyStream)
{
    const std::size_t half = 300;
    const std::vector<uint8_t> plain = PseudoRandomBytes(2 * half, 5);
    const std::vector<uint8_t> oneCall = Enciphered(plain, "abcd");

    std::vector<uint8_t> twoCalls = plain;
    cipher::EncipherBuffer(twoCalls.data(), half, "abcd");
    cipher::EncipherBuffer(twoCalls.data() + half, half, "abcd");

    EXPECT_TRUE(std::equal(oneCall.begin(), oneCall.begin() + half, twoCalls.begin()));
    EXPECT_FALSE(std::equal(oneCall.begin() + half, oneCall.end(), twoCalls.begin() + half));
    // The second half met the same leading key-stream bytes as the first.
    const std::vector<uint8_t> secondAlone = Enciphered({plain.begin() + half, plain.end()}, "abcd");
    EXPECT_TRUE(std::equal(secondAlone.begin(), secondAlone.end(), twoCalls.begin() + half));
}

// The digest of the key used last is kept: keys that share its first bytes or its
// length, a key text changed in place in the same buffer, and a key after the kept
// streams were forgotten must each get their own known stream, in any order.
TEST(BufferCipher, KeyStreamFollowsEveryChangeOfKeyText)
{
    const std::string abcd = "4b7972318e3dbf5ebbdfd532f6985d3a1ef198b5465c54ce";
    const std::string header = "a8bc734b6db1b2903f091c1db9e9d979922a2c45d0e61b35";
    const auto streamOf = [](const char* keyText) {
        const std::vector<uint8_t> stream = Enciphered(std::vector<uint8_t>(24, 0), keyText);
        return ToHex(stream.data(), stream.size());
    };
    EXPECT_EQ(streamOf("abcd"), abcd);
    EXPECT_NE(streamOf("abcde"), abcd);
    EXPECT_NE(streamOf("abce"), abcd);
    EXPECT_EQ(streamOf("VornaKey"), header);
    EXPECT_EQ(streamOf("abcd"), abcd);
    char typed[] = "abcd";
    EXPECT_EQ(streamOf(typed), abcd);
    typed[3] = 'e';
    EXPECT_NE(streamOf(typed), abcd);
    typed[3] = 'd';
    EXPECT_EQ(streamOf(typed), abcd);
    cipher::ForgetKeyStreams();
    EXPECT_EQ(streamOf("abcd"), abcd);
    const std::string longKey(100, 'k');  // longer than the kept key text
    const std::string longStream = streamOf(longKey.c_str());
    EXPECT_EQ(streamOf(longKey.c_str()), longStream);
    EXPECT_EQ(streamOf("abcd"), abcd);
}

TEST(BufferCipher, OnlyBytesBeforeTheNulAreKey)
{
    const std::vector<uint8_t> plain = PseudoRandomBytes(64, 9);
    const char keyA[] = "abcd\0xyz";
    const char keyB[] = "abcd\0QRS";
    EXPECT_EQ(Enciphered(plain, keyA), Enciphered(plain, keyB));
    EXPECT_EQ(Enciphered(plain, keyA), Enciphered(plain, "abcd"));
}

TEST(BufferCipher, LetterCaseOfTheKeyCounts)
{
    const std::vector<uint8_t> plain = PseudoRandomBytes(64, 11);
    EXPECT_NE(Enciphered(plain, "abcd"), Enciphered(plain, "ABCD"));
    EXPECT_NE(Enciphered(plain, "abcd"), Enciphered(plain, "abcD"));
}

TEST(BufferCipher, HeaderKeyAndUserKeyGiveUnrelatedBytes)
{
    const std::vector<uint8_t> plain = PseudoRandomBytes(49, 13);
    const std::vector<uint8_t> underHeaderKey = Enciphered(plain, "VornaKey");
    EXPECT_NE(underHeaderKey, Enciphered(plain, "abcd"));
    // Deciphering with the wrong one of the two gives other bytes, not an error.
    std::vector<uint8_t> wrong = underHeaderKey;
    EXPECT_EQ(cipher::DecipherBuffer(wrong.data(), uint32_t(wrong.size()), "abcd"), 0);
    EXPECT_NE(wrong, plain);
}

TEST(BufferCipher, MissingArgumentsAreRefusedWithoutTouchingTheBuffer)
{
    uint8_t buffer[4] = {1, 2, 3, 4};
    EXPECT_EQ(cipher::EncipherBuffer(buffer, 4, nullptr), cipher::kCipherMissingArgument);
    EXPECT_EQ(cipher::DecipherBuffer(buffer, 4, nullptr), cipher::kCipherMissingArgument);
    EXPECT_EQ(ToHex(buffer, 4), "01020304");
    EXPECT_EQ(cipher::EncipherBuffer(nullptr, 4, "abcd"), cipher::kCipherMissingArgument);
    EXPECT_EQ(cipher::EncipherBuffer(nullptr, 0, "abcd"), 0);
}

}  // namespace
