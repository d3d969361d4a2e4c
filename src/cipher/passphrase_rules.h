// The rules for a passphrase of the sealed format, shared by the program's key dialogs
// and smk: 8 to 64 characters of any script (a character is a code point, so a surrogate
// pair counts once), no NUL. The derivation takes its UTF-8 bytes as typed: no
// normalisation, so the same characters typed in another composed form are another
// passphrase.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cipher {

inline constexpr std::size_t kMinPassphraseCharacters = 8;
inline constexpr std::size_t kMaxPassphraseCharacters = 64;
// The most UTF-8 bytes a passphrase that fits can have (4 per character).
inline constexpr std::size_t kMaxPassphraseBytes = kMaxPassphraseCharacters * 4;

enum class PassphraseVerdict {
    Fits,
    TooShort,  // fewer than 8 characters
    TooLong,   // more than 64 characters
    HoldsNul,
    NotText,  // a lone surrogate: no character at all
};

// The verdict on `typed`, UTF-16 text as the user typed it.
PassphraseVerdict CheckPassphrase(std::u16string_view typed);

// The UTF-8 bytes of `typed` into `utf8` (replacing what it held). False, with `utf8`
// empty, when `typed` does not fit (CheckPassphrase).
bool PassphraseBytes(std::u16string_view typed, std::string& utf8);

}  // namespace cipher
