/*
 * Checks GroupDigits, which turns a string of decimal digits into text with a comma before each
 * group of three counted from the right, after dropping leading zeros. For null, non-digit or
 * over-long input, a null output, or a buffer too small for the text and its terminator, it
 * returns false and leaves the output's first byte as it was.
 */
#include "dialogs/group_digits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(GroupDigits, Table)
{
    const struct {
        const char* digits;
        const char* grouped;
    } cases[] = {
        {"", ""},
        {"0", "0"},
        {"000", "0"},
        {"7", "7"},
        {"12", "12"},
        {"123", "123"},
        {"0123", "123"},
        {"1234", "1,234"},
        {"0001234", "1,234"},
        {"12345", "12,345"},
        {"123456", "123,456"},
        {"1000000", "1,000,000"},
        {"1048576", "1,048,576"},
        {"4294967296", "4,294,967,296"},
        {"9223372036854775807", "9,223,372,036,854,775,807"},
    };
    // On failure the input is streamed between quotes, so an empty input still shows in the
    // message.
    for (const auto& c : cases) {
        char out[dialogs::kGroupedDigitsCapacity];
        ASSERT_TRUE(dialogs::GroupDigits(c.digits, out, sizeof out)) << '"' << c.digits << '"';
        EXPECT_STREQ(out, c.grouped) << '"' << c.digits << '"';
    }
}

TEST(GroupDigits, SixtyFourDigitsAreTheLongestInput)
{
    // A 1 and 63 zeros is 64 digits: one leading digit and 21 groups of three, so 21 commas and 85
    // characters.
    const std::string digits64 = "1" + std::string(63, '0');
    char out[dialogs::kGroupedDigitsCapacity];
    ASSERT_TRUE(dialogs::GroupDigits(digits64.c_str(), out, sizeof out));
    EXPECT_EQ(std::strlen(out), 64u + 21u);
    EXPECT_EQ(std::string(out).substr(0, 6), "1,000,");

    // The fill byte shows whether a refused call wrote anything.
    std::memset(out, '#', sizeof out);
    EXPECT_FALSE(dialogs::GroupDigits((digits64 + "0").c_str(), out, sizeof out));
    EXPECT_EQ(out[0], '#');
    // Leading zeros count towards the limit: the input is refused before they are dropped.
    EXPECT_FALSE(dialogs::GroupDigits(("0" + digits64).c_str(), out, sizeof out));
    EXPECT_EQ(out[0], '#');
}

TEST(GroupDigits, RefusedInputsWriteNothing)
{
    char out[dialogs::kGroupedDigitsCapacity];
    std::memset(out, '#', sizeof out);
    EXPECT_FALSE(dialogs::GroupDigits(nullptr, out, sizeof out));
    EXPECT_FALSE(dialogs::GroupDigits("12a4", out, sizeof out));
    EXPECT_FALSE(dialogs::GroupDigits("-1234", out, sizeof out));
    EXPECT_FALSE(dialogs::GroupDigits(" 123", out, sizeof out));
    EXPECT_EQ(out[0], '#');
    // A null output is refused even with a size that would fit the text.
    EXPECT_FALSE(dialogs::GroupDigits("123", nullptr, 10));
}

TEST(GroupDigits, OutputMustHoldTheTextAndItsTerminator)
{
    char out[10];
    std::memset(out, '#', sizeof out);
    EXPECT_FALSE(dialogs::GroupDigits("1048576", out, 9));  // "1,048,576" needs 10
    EXPECT_EQ(out[0], '#');
    EXPECT_TRUE(dialogs::GroupDigits("1048576", out, 10));
    EXPECT_STREQ(out, "1,048,576");
    // A zero-sized buffer is refused even for empty input, which still needs a byte for its
    // terminator.
    EXPECT_FALSE(dialogs::GroupDigits("", out, 0));
}

}  // namespace
