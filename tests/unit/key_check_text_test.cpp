#include "cipher/key_check_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "cipher/container_header.h"
#include "test_bytes.h"

namespace {

using cipher::kKeyCheckFieldSize;

std::string FieldText(const char (&field)[kKeyCheckFieldSize])
{
    return std::string(field, kKeyCheckFieldSize);
}

std::string Padded(const std::string& text)
{
    return text + std::string(kKeyCheckFieldSize - text.size(), '\0');
}

// A field as a header holds it: the given bytes, then NUL bytes to the end.
struct Field {
    explicit Field(const std::string& text)
    {
        std::memset(bytes, 0, sizeof bytes);
        std::memcpy(bytes, text.data(), std::min(text.size(), sizeof bytes));
    }
    char bytes[kKeyCheckFieldSize];
};

std::string DecodedHex(const Field& field)
{
    uint8_t decoded[cipher::kMaxCheckableKeyBytes];
    const std::size_t length = cipher::DecodeKeyCheckText(field.bytes, decoded);
    return test_support::ToHex(decoded, length);
}

TEST(KeyCheckText, ShortKeysGiveEightCharactersWithTheirPadding)
{
    const struct {
        const char* key;
        const char* text;
    } cases[] = {
        {"abcd", "YWJjZA=="},
        {"abcde", "YWJjZGU="},
        {"abcdef", "YWJjZGVm"},
        {"abcdefghijklmno", "YWJjZGVmZ2hpamtsbW5v"},  // 15 characters: 20 of text
    };
    for (const auto& c : cases) {
        char field[kKeyCheckFieldSize];
        ASSERT_TRUE(cipher::WriteKeyCheckText(c.key, field));
        EXPECT_EQ(FieldText(field), Padded(c.text)) << c.key;
        EXPECT_TRUE(cipher::KeyMatchesCheckText(field, c.key)) << c.key;
    }
}

TEST(KeyCheckText, SixteenCharacterKeyFillsTheFieldWithoutTerminator)
{
    char field[kKeyCheckFieldSize];
    ASSERT_TRUE(cipher::WriteKeyCheckText("abcdefghijklmnop", field));
    EXPECT_EQ(FieldText(field), "YWJjZGVmZ2hpamtsbW5vcA==");
    EXPECT_TRUE(cipher::KeyMatchesCheckText(field, "abcdefghijklmnop"));
}

// In a header the header key text follows the check text directly; a reader that took
// the field as a NUL-terminated string would decode "VornaKey" along with it.
TEST(KeyCheckText, SixteenCharacterKeyIsReadWithinItsFieldInAHeader)
{
    cipher::ContainerHeader header;
    ASSERT_TRUE(cipher::BuildContainerHeader("abcdefghijklmnop", "VornaKey", 'Y', 1, 0, header));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&header) + kKeyCheckFieldSize, 8), "VornaKey");
    uint8_t decoded[cipher::kMaxCheckableKeyBytes];
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(decoded), cipher::DecodeKeyCheckText(header.KeyCheckText, decoded)),
        "abcdefghijklmnop");
    EXPECT_TRUE(cipher::KeyMatchesHeader(header, "abcdefghijklmnop"));
    EXPECT_FALSE(cipher::KeyMatchesHeader(header, "abcdefghijklmno"));
}

TEST(KeyCheckText, LetterCaseAndEveryByteCount)
{
    char field[kKeyCheckFieldSize];
    ASSERT_TRUE(cipher::WriteKeyCheckText("Abcd", field));
    EXPECT_TRUE(cipher::KeyMatchesCheckText(field, "Abcd"));
    EXPECT_FALSE(cipher::KeyMatchesCheckText(field, "abcd"));
    EXPECT_FALSE(cipher::KeyMatchesCheckText(field, "ABCD"));
    EXPECT_FALSE(cipher::KeyMatchesCheckText(field, "Abc"));
    EXPECT_FALSE(cipher::KeyMatchesCheckText(field, "Abcde"));
    EXPECT_FALSE(cipher::KeyMatchesCheckText(field, ""));
    EXPECT_FALSE(cipher::KeyMatchesCheckText(field, nullptr));
}

TEST(KeyCheckText, ShiftJisKeysRoundTrip)
{
    const char* keys[] = {
        "\xb1",                                                                      // one half-width katakana byte
        "\x88\xc3\x8d\x86\x83\x4c\x81\x5b",                                          // 暗号キー
        "\x88\xc3\x8d\x86\x88\xc3\x8d\x86\x88\xc3\x8d\x86\x88\xc3\x8d\x86\x88\xc3",  // 18 bytes
    };
    for (const char* key : keys) {
        char field[kKeyCheckFieldSize];
        ASSERT_TRUE(cipher::WriteKeyCheckText(key, field)) << std::strlen(key) << " bytes";
        EXPECT_TRUE(cipher::KeyMatchesCheckText(field, key)) << std::strlen(key) << " bytes";
    }
}

// A text longer than the field would run into the header key text: such a key is refused.
TEST(KeyCheckText, KeyTooLongForTheFieldIsRefused)
{
    char field[kKeyCheckFieldSize];
    std::memset(field, '#', sizeof field);
    EXPECT_FALSE(cipher::WriteKeyCheckText("abcdefghijklmnopqrs", field));  // 19 bytes
    EXPECT_EQ(FieldText(field), std::string(kKeyCheckFieldSize, '\0'));
    EXPECT_FALSE(cipher::WriteKeyCheckText(nullptr, field));
}

// The decoding every reader applies, on texts a foreign or damaged header may hold.
TEST(KeyCheckText, DecodingFollowsTheReadersRule)
{
    const struct {
        const char* text;
        const char* decoded;
        const char* why;
    } cases[] = {
        {"", "", "an empty text decodes to nothing"},
        {"YWJjZA==", "61626364", "standard Base64"},
        // '*' is valued 255: its top two bits spill into the character before it.
        {"YW*jZA==", "617fe364", "a byte outside the alphabet"},
        {"QQAAQUJD", "41414243", "a zero byte ends its own group only"},
        {"AAAAYWJj", "616263", "a group of zeros adds nothing"},
        // The short group is completed with the field's NUL bytes, valued 255 like any stranger.
        {"YWJjZA", "616263643f", "unpadded text"},
        {"YWJ", "6162", "unpadded text"},
        {"YWJj/w==", "616263", "a trailing 0xFF is removed"},
        {"YWJj8A==", "616263", "a trailing 0xF0 is removed"},
        {"YWJjDw==", "616263", "a trailing 0x0F is removed"},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodedHex(Field(c.text)), c.decoded) << c.text << ": " << c.why;
}

TEST(KeyCheckText, BytesOutsideTheAlphabetDoNotProveTheKey)
{
    EXPECT_FALSE(cipher::KeyMatchesCheckText(Field("YW*jZA==").bytes, "abcd"));
    EXPECT_FALSE(cipher::KeyMatchesCheckText(Field("YWJjZA").bytes, "abcd"));
    EXPECT_TRUE(cipher::KeyMatchesCheckText(Field("YWJj/w==").bytes, "abc"));
}

// "を" in Shift-JIS is 0x82 0xF0; the removal of trailing 0xF0 would lock out a key that
// ends in it, so such a key is also compared with the text decoded without the removal.
TEST(KeyCheckText, KeyEndingInAStrippedByteStillOpensItsContainer)
{
    const char* key = "abc\x82\xf0";
    char field[kKeyCheckFieldSize];
    ASSERT_TRUE(cipher::WriteKeyCheckText(key, field));
    EXPECT_TRUE(cipher::KeyMatchesCheckText(field, key));
    EXPECT_FALSE(cipher::KeyMatchesCheckText(field, "abd\x82\xf0"));
    EXPECT_FALSE(cipher::KeyMatchesCheckText(field, "abc\x82\xf0\xf0"));

    // A key whose own text decodes with a trailing 0xFF, typed as a different key, stays refused.
    ASSERT_TRUE(cipher::WriteKeyCheckText("abc", field));
    EXPECT_FALSE(cipher::KeyMatchesCheckText(field, "abc\xff"));
}

}  // namespace
