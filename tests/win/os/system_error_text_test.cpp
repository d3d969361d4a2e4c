// GetSystemErrorText: the system's sentence without its line break, the fallback
// sentence, the clearing and the cutting rules measured in bytes and characters.
#include "os/system_error_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The system's own text for a code, straight from the message table.
std::wstring RawSystemText(DWORD code)
{
    wchar_t* message = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::wstring text = message != nullptr ? message : L"";
    LocalFree(message);
    return text;
}

constexpr DWORD kCodeWithoutText = 12345678;
const std::wstring kFallback = L"エラーコード 12345678 の説明文が見つかりません。";

}  // namespace

TEST(GetSystemErrorText, SystemSentenceLosesOnlyItsFinalLineBreak)
{
    for (DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_WRITE_PROTECT, ERROR_SHARING_VIOLATION}) {
        const std::wstring raw = RawSystemText(code);
        ASSERT_GE(raw.size(), 3u) << code;
        ASSERT_EQ(raw.substr(raw.size() - 2), L"\r\n") << "the system's text ends in a line break";

        wchar_t text[2048];
        EXPECT_EQ(os::GetSystemErrorText(code, text, sizeof text), os::kErrorTextDone);
        EXPECT_EQ(std::wstring(text), raw.substr(0, raw.size() - 2)) << code;
    }
}

TEST(GetSystemErrorText, CodeWithoutTextGivesTheFallbackSentence)
{
    ASSERT_TRUE(RawSystemText(kCodeWithoutText).empty());
    wchar_t text[2048];
    EXPECT_EQ(os::GetSystemErrorText(kCodeWithoutText, text, sizeof text), os::kErrorTextDone);
    EXPECT_EQ(std::wstring(text), kFallback);
}

TEST(GetSystemErrorText, FallbackShowsCodesAsSignedDecimal)
{
    wchar_t text[2048];
    os::GetSystemErrorText(0xE0000001u, text, sizeof text);
    EXPECT_EQ(std::wstring(text), L"エラーコード -536870911 の説明文が見つかりません。");
}

// Destinations of every size in bytes: cleared completely, cut to capacity − 1
// characters, never written beyond their size.
TEST(GetSystemErrorText, DestinationSizesCutAndTerminate)
{
    const std::wstring full = kFallback;
    const size_t length = full.size();
    struct Case {
        size_t bytes;
        std::wstring expected;
    } cases[] = {
        {8, full.substr(0, 3)},  // 4 characters: 3 and a terminator
        {9, full.substr(0, 3)},  // an odd byte does not make a character
        {2, L""},                // room for the terminator only
        {3, L""},
        {2 * length, full.substr(0, length - 1)},  // one character short
        {2 * (length + 1), full},                  // exactly enough
        {4096, full},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> buffer(c.bytes + 16, 0xCC);
        auto* destination = reinterpret_cast<wchar_t*>(buffer.data());
        EXPECT_EQ(os::GetSystemErrorText(kCodeWithoutText, destination, c.bytes), os::kErrorTextDone);
        EXPECT_EQ(std::wstring(destination, c.expected.size()), c.expected) << c.bytes;
        for (size_t i = c.expected.size() * 2; i < c.bytes; ++i) {
            EXPECT_EQ(buffer[i], 0) << "byte " << i << " of " << c.bytes << " is cleared";
        }
        for (size_t i = c.bytes; i < buffer.size(); ++i) {
            EXPECT_EQ(buffer[i], 0xCC) << "byte " << i << " beyond " << c.bytes << " is untouched";
        }
    }
}

TEST(GetSystemErrorText, OneByteDestinationIsClearedAndGetsNoText)
{
    unsigned char buffer[4] = {0xCC, 0xCC, 0xCC, 0xCC};
    EXPECT_EQ(os::GetSystemErrorText(ERROR_FILE_NOT_FOUND, reinterpret_cast<wchar_t*>(buffer), 1), os::kErrorTextDone);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], 0xCC);
}

TEST(GetSystemErrorText, MissingDestinationOrSizeIsRefusedUntouched)
{
    EXPECT_EQ(os::GetSystemErrorText(ERROR_FILE_NOT_FOUND, nullptr, 4096), os::kErrorTextNoDestination);
    wchar_t text[4] = {L'x', L'y', L'z', L'\0'};
    EXPECT_EQ(os::GetSystemErrorText(ERROR_FILE_NOT_FOUND, text, 0), os::kErrorTextNoRoom);
    EXPECT_EQ(std::wstring(text), L"xyz");
}
