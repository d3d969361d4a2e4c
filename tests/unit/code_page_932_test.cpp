// Code page 932 without the operating system: the forms that keys and stored names
// take, pinned against bytes that Windows gives for the same texts.
#include <gtest/gtest.h>

#include "cipher/code_page_932.h"

namespace {

std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (const int value : values) bytes.push_back(static_cast<char>(value));
    return bytes;
}

struct Pair {
    std::u16string text;
    std::string narrow;
};

TEST(CodePage932, TextsAndTheirBytesConvertBothWays)
{
    const std::vector<Pair> pairs = {
        {u"", ""},
        {u"abc\\~", "abc\\~"},
        {u"日本語", Bytes({0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA})},
        {u"ｶﾀｶﾅ", Bytes({0xB6, 0xC0, 0xB6, 0xC5})},
        {u"ソ表", Bytes({0x83, 0x5C, 0x95, 0x5C})},  // trail byte 0x5C is no backslash
        {u"①Ⅰ", Bytes({0x87, 0x40, 0x87, 0x54})},    // NEC row 13
        {u"髙", Bytes({0xFB, 0xFC})},                // IBM extension
        {u"\uE000", Bytes({0xF0, 0x40})},            // user-defined area
        {u"　", Bytes({0x81, 0x40})},
        {u"ключ", Bytes({0x84, 0x7B, 0x84, 0x7C, 0x84, 0x90, 0x84, 0x89})},
    };
    for (const Pair& pair : pairs) {
        std::string narrow;
        EXPECT_TRUE(cipher::Utf16ToCp932(pair.text, narrow));
        EXPECT_EQ(narrow, pair.narrow);
        std::u16string wide;
        const auto* data = reinterpret_cast<const uint8_t*>(pair.narrow.data());
        EXPECT_TRUE(cipher::Cp932ToUtf16({data, pair.narrow.size()}, wide));
        EXPECT_TRUE(wide == pair.text);
    }
}

TEST(CodePage932, CharactersWithoutAFormOfTheirOwnAreRefused)
{
    // No look-alikes: "¥" does not become a backslash, "é" no "e".
    for (const std::u16string text : {u"¥", u"é", u"€", u"😀", u"a\xD800"}) {
        std::string narrow = "left over";
        EXPECT_FALSE(cipher::Utf16ToCp932(text, narrow));
        EXPECT_TRUE(narrow.empty());
    }
}

TEST(CodePage932, DuplicatedCodesEncodeToTheFormWindowsChooses)
{
    // "∵" is both 0x81E6 and 0x879A; "ⅰ" both 0xEEEF and 0xFA40.
    std::string narrow;
    ASSERT_TRUE(cipher::Utf16ToCp932(u"∵ⅰ", narrow));
    EXPECT_EQ(narrow, Bytes({0x81, 0xE6, 0xFA, 0x40}));
    std::u16string wide;
    const std::string nec = Bytes({0x87, 0x9A, 0xEE, 0xEF});
    ASSERT_TRUE(cipher::Cp932ToUtf16({reinterpret_cast<const uint8_t*>(nec.data()), nec.size()}, wide));
    EXPECT_TRUE(wide == u"∵ⅰ");
}

TEST(CodePage932, BytesThatAreNoTextAreRefused)
{
    for (const std::string bytes : {Bytes({0x93}), Bytes({0x61, 0x81}), Bytes({0x80}), Bytes({0xA0}), Bytes({0xFD}),
                                    Bytes({0x81, 0x7F}), Bytes({0x85, 0x40}), Bytes({0x81, 0x20})}) {
        std::u16string wide = u"left over";
        EXPECT_FALSE(cipher::Cp932ToUtf16({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, wide));
        EXPECT_TRUE(wide.empty());
    }
}

}  // namespace
