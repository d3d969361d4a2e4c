// Narrow text is Shift-JIS (932) whatever the system's ANSI code page is: the same
// typed key gives the cipher the same bytes, and a stored name reads back as the same
// name, on a Japanese system, a Western one (1252) and one set to UTF-8 (65001). CTest
// runs this group under each of those code pages; the expected bytes below are
// Shift-JIS written out, not asked of the system.
#include "os/code_page.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "intended_code_page.h"

namespace {

// Bytes as gtest should print them when they differ.
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += digits[byte >> 4];
        text += digits[byte & 15];
        text += ' ';
    }
    return text;
}

struct ShiftJisCase {
    const wchar_t* text;
    const char* bytes;
};

// Keys and names that Shift-JIS holds, with their Shift-JIS bytes. "ソ" and "表"
// end in the byte of a backslash.
const ShiftJisCase kHeldTexts[] = {
    {L"Kagi2026abc", "Kagi2026abc"},
    {L"鍵テスト", "\x8c\xae\x83\x65\x83\x58\x83\x67"},
    {L"パスワード1", "\x83\x70\x83\x58\x83\x8f\x81\x5b\x83\x68\x31"},
    {L"ｱｲｳ", "\xb1\xb2\xb3"},
    {L"ソフト表", "\x83\x5c\x83\x74\x83\x67\x95\x5c"},
};

// Texts that Shift-JIS cannot hold, or holds only as a look-alike of another text.
const wchar_t* const kUnheldTexts[] = {
    L"caf\u00e9",        // é: a single byte in 1252, only "e" as a best fit in 932
    L"\u00fcber",        // ü
    L"\ud55c\uae00",     // Hangul
    L"\u00a5100",        // ¥: a backslash as a best fit
    L"smile\U0001F600",  // outside the basic plane
};

TEST(WineEnvironment, AnsiCodePageIsTheOneTheRunIsMeantFor)
{
    EXPECT_EQ(GetACP(), test_support::IntendedAnsiCodePage());
}

TEST(CodePageKeys, TypedKeysGiveTheCipherTheirShiftJisBytes)
{
    for (const ShiftJisCase& c : kHeldTexts) {
        SCOPED_TRACE(Hex(c.bytes));
        EXPECT_EQ(Hex(os::ToAnsi(c.text)), Hex(c.bytes));
        std::string exact = "left over";
        EXPECT_TRUE(os::ToAnsiExact(c.text, exact));
        EXPECT_EQ(Hex(exact), Hex(c.bytes));
    }
}

TEST(CodePageKeys, KeysWithCharactersShiftJisLacksAreRefused)
{
    for (const wchar_t* text : kUnheldTexts) {
        SCOPED_TRACE(Hex(os::ToAnsi(text)));
        std::string narrow = "left over";
        EXPECT_FALSE(os::ToAnsiExact(text, narrow));
        EXPECT_TRUE(narrow.empty());
    }
    std::string empty = "left over";
    EXPECT_TRUE(os::ToAnsiExact(L"", empty));
    EXPECT_TRUE(empty.empty());
}

// The form written into a buffer of its own (the read-me's): every byte of a held
// text, nothing for a text with a character Shift-JIS lacks or for a buffer too small.
TEST(CodePageTexts, ExactFormIsWrittenIntoABufferOnlyWhenWholeAndFitting)
{
    for (const ShiftJisCase& c : kHeldTexts) {
        SCOPED_TRACE(Hex(c.bytes));
        const int length = static_cast<int>(std::strlen(c.bytes));
        char buffer[64] = {};
        EXPECT_EQ(os::ToAnsiExactInto(c.text, buffer, sizeof buffer), length);
        EXPECT_EQ(Hex(std::string(buffer, static_cast<size_t>(length))), Hex(c.bytes));
        char tight[64] = {};
        EXPECT_EQ(os::ToAnsiExactInto(c.text, tight, length), length) << "a buffer of exactly its size";
        EXPECT_EQ(os::ToAnsiExactInto(c.text, tight, length - 1), 0) << "one byte short";
    }
    for (const wchar_t* text : kUnheldTexts) {
        SCOPED_TRACE(Hex(os::ToAnsi(text)));
        char buffer[64] = {};
        EXPECT_EQ(os::ToAnsiExactInto(text, buffer, sizeof buffer), 0);
    }
}

TEST(CodePageNames, NarrowFieldsHoldShiftJisFormsOfTheNamesItHolds)
{
    for (const ShiftJisCase& c : kHeldTexts) {
        const std::wstring path = std::wstring(L"D:\\DATA\\") + c.text + L"\\a.txt";
        SCOPED_TRACE(Hex(c.bytes));
        char field[kPathCapacity];
        std::memset(field, 'x', sizeof field);
        EXPECT_TRUE(os::ToAnsiField(path.c_str(), field));
        EXPECT_EQ(Hex(field), Hex(std::string("D:\\DATA\\") + c.bytes + "\\a.txt"));
    }
}

TEST(CodePageNames, NamesShiftJisCannotHoldAreNotExactInANarrowField)
{
    for (const wchar_t* text : kUnheldTexts) {
        const std::wstring path = std::wstring(L"D:\\DATA\\") + text + L".txt";
        char field[kPathCapacity] = {};
        EXPECT_FALSE(os::ToAnsiField(path.c_str(), field)) << Hex(field);
    }
    // 200 Japanese characters fit the wide field but take 400 bytes in Shift-JIS.
    const std::wstring tooLong = L"D:\\" + std::wstring(200, L'あ');
    char field[kPathCapacity];
    std::memset(field, 'x', sizeof field);
    EXPECT_FALSE(os::ToAnsiField(tooLong.c_str(), field));
    EXPECT_EQ(field[0], '\0');
}

TEST(CodePageNames, ShiftJisBytesReadBackAsTheSameText)
{
    for (const ShiftJisCase& c : kHeldTexts) {
        SCOPED_TRACE(Hex(c.bytes));
        const int length = static_cast<int>(std::strlen(c.bytes));
        EXPECT_EQ(os::FromAnsi(c.bytes), c.text);
        EXPECT_EQ(os::FromAnsi(c.bytes, length), c.text);
        std::wstring exact = L"left over";
        EXPECT_TRUE(os::FromAnsiExact(c.bytes, length, exact));
        EXPECT_EQ(exact, c.text);
        wchar_t buffer[64];
        os::AnsiToWide(c.bytes, buffer, 64);
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST(CodePageNames, BytesThatAreNoShiftJisTextAreRefusedByTheExactReading)
{
    struct Case {
        const char* bytes;
        int length;
    } const cases[] = {
        {"a\x93", 2},     // a lead byte without its trail byte
        {"\x82\x20", 2},  // a lead byte before a byte that cannot follow it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(std::string(c.bytes, static_cast<size_t>(c.length))));
        std::wstring wide = L"left over";
        EXPECT_FALSE(os::FromAnsiExact(c.bytes, c.length, wide));
        EXPECT_TRUE(wide.empty());
        // The lenient reading, for showing a damaged name, still gives a text.
        EXPECT_FALSE(os::FromAnsi(c.bytes, c.length).empty());
    }
    std::wstring none = L"left over";
    EXPECT_TRUE(os::FromAnsiExact("", 0, none));
    EXPECT_TRUE(none.empty());
}

TEST(CodePageNames, FolderPathsSurviveTheTripOnlyWhenShiftJisHoldsThem)
{
    EXPECT_EQ(os::ThroughAnsiCodePage(L"D:\\データ\\ソフト表"), L"D:\\データ\\ソフト表");
    for (const wchar_t* text : kUnheldTexts) {
        EXPECT_EQ(os::ThroughAnsiCodePage(std::wstring(L"D:\\") + text), L"") << Hex(os::ToAnsi(text));
    }
}

TEST(CodePageTitle, ProgramTitleIsKeptInShiftJis)
{
    char narrow[64];
    os::WideToAnsi(L"Vornakel 暗号復号", narrow, sizeof narrow);
    EXPECT_EQ(Hex(narrow), Hex("Vornakel \x88\xc3\x8d\x86\x95\x9c\x8d\x86"));
    wchar_t wide[64];
    os::AnsiToWide(narrow, wide, 64);
    EXPECT_STREQ(wide, L"Vornakel 暗号復号");
}

}  // namespace
