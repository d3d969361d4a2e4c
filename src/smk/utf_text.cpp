/*
 * Decodes UTF-8 strictly and converts between UTF-8 and UTF-16. NextUtf8Character is the single
 * decoder. Utf8ToUtf16 builds on it and rejects the whole input at the first bad byte, while
 * Utf16ToUtf8 encodes through AppendUtf8 and replaces lone surrogates rather than failing.
 */
#include "smk/utf_text.h"

#include <cstdint>

namespace smk {

namespace {

// Length of the sequence a lead byte opens, 0 for a byte that opens none.
int SequenceLength(uint8_t lead)
{
    // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, and 0xF5 and above only values
    // past U+10FFFF, so they open no sequence.
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

bool NextUtf8Character(std::string_view utf8, std::size_t& at, char32_t& value)
{
    // The caller must keep `at` below the size, because the byte there is read without a check.
    const uint8_t lead = static_cast<uint8_t>(utf8[at]);
    const int length = SequenceLength(lead);
    if (length == 0 || at + length > utf8.size()) {
        ++at;
        return false;
    }
    // The lead keeps only its payload bits: masks 0x1F, 0x0F and 0x07 for lengths 2 to 4. For
    // example, C3 A9 gives 3 << 6 | 0x29 = 0xE9.
    value = length == 1 ? lead : (lead & (0x7F >> length));
    for (int k = 1; k < length; ++k) {
        const uint8_t next = static_cast<uint8_t>(utf8[at + k]);
        if ((next & 0xC0) != 0x80) {
            ++at;
            return false;
        }
        value = (value << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    if (overlong || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++at;
        return false;
    }
    at += length;
    return true;
}

bool Utf8ToUtf16(std::string_view utf8, std::u16string& wide)
{
    wide.clear();
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t value = 0;
        if (!NextUtf8Character(utf8, at, value)) {
            wide.clear();
            return false;
        }
        // Values past U+FFFF become a surrogate pair. U+1F600 minus 0x10000 is 0xF600, which gives
        // D83D and DE00.
        if (value >= 0x10000) {
            value -= 0x10000;
            wide.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
            wide.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
        } else {
            wide.push_back(static_cast<char16_t>(value));
        }
    }
    return true;
}

std::string Utf16ToUtf8(std::u16string_view wide)
{
    std::string out;
    // Each unit yields at least one byte, so the reserved size is a lower bound.
    out.reserve(wide.size());
    for (std::size_t at = 0; at < wide.size(); ++at) {
        char32_t value = wide[at];
        if (value >= 0xD800 && value <= 0xDBFF && at + 1 < wide.size() && wide[at + 1] >= 0xDC00 &&
            wide[at + 1] <= 0xDFFF) {
            value = 0x10000 + ((value - 0xD800) << 10) + (wide[at + 1] - 0xDC00);
            ++at;
        } else if (value >= 0xD800 && value <= 0xDFFF) {
            value = 0xFFFD;
        }
        AppendUtf8(out, value);
    }
    return out;
}

}  // namespace smk
