/*
 * Checks a typed UTF-16 passphrase against the length and content rules and turns one that fits
 * into UTF-8. Both steps walk the text one code point at a time with NextCodePoint.
 */
#include "cipher/passphrase_rules.h"

#include <cstdint>

#include "cipher/utf8_append.h"

namespace cipher {

namespace {

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The code point that starts at `at`, and `at` moved past it; -1 for a lone surrogate.
int32_t NextCodePoint(std::u16string_view text, std::size_t& at)
{
    const char16_t unit = text[at++];
    if (IsLowSurrogate(unit)) return -1;
    if (!IsHighSurrogate(unit)) return unit;
    // A high surrogate at the end, or one followed by anything but a low surrogate, is lone.
    if (at == text.size() || !IsLowSurrogate(text[at])) return -1;
    const char16_t low = text[at++];
    // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
}

}  // namespace

PassphraseVerdict CheckPassphrase(std::u16string_view typed)
{
    std::size_t characters = 0;
    for (std::size_t at = 0; at < typed.size();) {
        const int32_t value = NextCodePoint(typed, at);
        // The first bad unit decides the verdict, so a lone surrogate before a NUL gives NotText,
        // and a NUL before it gives HoldsNul.
        if (value < 0) return PassphraseVerdict::NotText;
        if (value == 0) return PassphraseVerdict::HoldsNul;
        ++characters;
    }
    if (characters < kMinPassphraseCharacters) return PassphraseVerdict::TooShort;
    if (characters > kMaxPassphraseCharacters) return PassphraseVerdict::TooLong;
    return PassphraseVerdict::Fits;
}

bool PassphraseBytes(std::u16string_view typed, std::string& utf8)
{
    utf8.clear();
    if (CheckPassphrase(typed) != PassphraseVerdict::Fits) return false;
    utf8.reserve(kMaxPassphraseBytes);  // one buffer, so no copy of the bytes is left behind
    // CheckPassphrase has already accepted every code point, so NextCodePoint returns no -1 here.
    for (std::size_t at = 0; at < typed.size();) AppendUtf8(utf8, static_cast<char32_t>(NextCodePoint(typed, at)));
    return true;
}

}  // namespace cipher
