/*
 * Checks the Base64 encoder against standard vectors, the '+' and '/' characters and high bytes,
 * the padded output length, and its refusal to write when the buffer lacks room for the text plus
 * its terminating NUL.
 */
#include "cipher/base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Encodes into a 64-byte buffer, ample for these inputs, and relies on the encoder's terminator to
// build the returned string.
std::string Encode(const std::string& bytes)
{
    char text[64];
    EXPECT_TRUE(cipher::Base64Encode(bytes.data(), bytes.size(), text, sizeof text));
    return text;
}

// RFC 4648, section 10.
TEST(Base64, Rfc4648TestVectors)
{
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) EXPECT_EQ(Encode(c.bytes), c.text) << '"' << c.bytes << '"';
}

TEST(Base64, LastTwoAlphabetCharactersAndHighBytes)
{
    EXPECT_EQ(Encode("\xfb\xff"), "+/8=");
    EXPECT_EQ(Encode("\xff\xff\xff"), "////");
    EXPECT_EQ(Encode(std::string("\x00\x00\x00", 3)), "AAAA");
}

TEST(Base64, EncodedLengthCountsPadding)
{
    EXPECT_EQ(cipher::Base64EncodedLength(0), 0u);
    EXPECT_EQ(cipher::Base64EncodedLength(1), 4u);
    EXPECT_EQ(cipher::Base64EncodedLength(3), 4u);
    EXPECT_EQ(cipher::Base64EncodedLength(4), 8u);
    // 16 bytes make six groups of up to three bytes, so 6 × 4 = 24 characters, padding included.
    EXPECT_EQ(cipher::Base64EncodedLength(16), 24u);
    EXPECT_EQ(cipher::Base64EncodedLength(18), 24u);
}

TEST(Base64, OutputWithoutRoomForTheTerminatorIsRefusedUntouched)
{
    char text[8];
    std::memset(text, '#', sizeof text);
    // "foob" needs 8 characters plus the NUL, 9 bytes, so an 8-byte buffer is refused and keeps
    // its '#' fill; "foo" below needs exactly 5.
    EXPECT_FALSE(cipher::Base64Encode("foob", 4, text, 8));
    EXPECT_EQ(std::string(text, 8), "########");
    EXPECT_TRUE(cipher::Base64Encode("foo", 3, text, 5));
    EXPECT_STREQ(text, "Zm9v");
}

}  // namespace
