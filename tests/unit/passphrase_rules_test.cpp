/*
 * Runs CheckPassphrase and PassphraseBytes over a table of UTF-16 texts. Each case checks the
 * verdict and, for texts that fit, the UTF-8 bytes produced. Length is counted in characters, so a
 * surrogate pair counts as one. A lone surrogate gives NotText, an embedded NUL gives HoldsNul,
 * and combining sequences are converted as typed, without normalizing.
 */
#include "cipher/passphrase_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using cipher::PassphraseVerdict;

struct PassphraseCase {
    const char* what;
    std::u16string typed;
    PassphraseVerdict verdict;
    std::string utf8;  // the bytes that feed the derivation, for a passphrase that fits
};

// 8 and 64 are the bounds in characters, whatever each character takes in UTF-16 or UTF-8.
const PassphraseCase kCases[] = {
    {"seven ASCII", u"abcdefg", PassphraseVerdict::TooShort, ""},
    {"eight ASCII", u"abcdefgh", PassphraseVerdict::Fits, "abcdefgh"},
    {"eight kana (24 bytes)", u"あいうえおかきく", PassphraseVerdict::Fits,
     "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A\xE3\x81\x8B\xE3\x81\x8D\xE3\x81\x8F"},
    {"seven characters, one outside the BMP (a pair)", u"abcdef\U0001F600", PassphraseVerdict::TooShort, ""},
    {"eight characters, one a pair", u"abcdefg\U0001F600", PassphraseVerdict::Fits, "abcdefg\xF0\x9F\x98\x80"},
    {"64 characters", std::u16string(32, u'x') + std::u16string(32, u'y'), PassphraseVerdict::Fits,
     std::string(32, 'x') + std::string(32, 'y')},
    {"65 characters", std::u16string(65, u'z'), PassphraseVerdict::TooLong, ""},
    {"a NUL inside", std::u16string(u"abcd\0efgh", 9), PassphraseVerdict::HoldsNul, ""},
    {"a lone high surrogate", u"abcdefgh\xD83D", PassphraseVerdict::NotText, ""},
    {"a lone low surrogate",
     u"abcd\xDE00"
     u"efgh",
     PassphraseVerdict::NotText, ""},
    {"decomposed form kept as typed", u"cafe\u0301 ok", PassphraseVerdict::Fits, "cafe\xCC\x81 ok"},
};

TEST(PassphraseRules, EachTextHasItsVerdictAndItsBytesAsTyped)
{
    for (const PassphraseCase& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cipher::CheckPassphrase(c.typed), c.verdict);
        // The output starts non-empty so each refused case proves that PassphraseBytes clears it
        // rather than leaving it untouched.
        std::string utf8 = "left over";
        // The conversion succeeds exactly when the verdict is Fits.
        EXPECT_EQ(cipher::PassphraseBytes(c.typed, utf8), c.verdict == PassphraseVerdict::Fits);
        EXPECT_EQ(utf8, c.utf8);
    }
}

TEST(PassphraseRules, SixtyFourCharactersOutsideTheBasicPlaneFitTheByteBound)
{
    std::u16string typed;
    // Each emoji is one character but a pair in UTF-16 and four bytes in UTF-8, so 64 of them give
    // 64 × 4 = 256 bytes, the byte bound the test expects.
    for (int i = 0; i < 64; ++i) typed += u"\U0001F600";
    std::string utf8;
    ASSERT_TRUE(cipher::PassphraseBytes(typed, utf8));
    EXPECT_EQ(utf8.size(), cipher::kMaxPassphraseBytes);
    // A 65th character makes the text too long by character count.
    typed += u"\U0001F600";
    EXPECT_EQ(cipher::CheckPassphrase(typed), PassphraseVerdict::TooLong);
}

}  // namespace
