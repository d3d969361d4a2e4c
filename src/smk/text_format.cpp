/*
 * Turns times, attribute bits and names into the tool's output text. Times go through ToCivil, an
 * integer-only conversion of Unix seconds to a UTC calendar date, and then through one snprintf
 * pattern per form. Names are decoded one character at a time, from UTF-8 with NextUtf8Character
 * or from UTF-16 with WalkUtf16. Each character then goes to AppendShown for terminals or
 * AppendJson for JSON; both use NeedsEscape, so the two forms escape the same characters.
 */
#include "smk/text_format.h"

#include <cstdio>

#include "smk/utf_text.h"

namespace smk {

namespace {

struct CivilTime {
    int64_t year;
    unsigned month, day, hour, minute, second;
};

// The proleptic Gregorian calendar date of a day count since 1970-01-01.
CivilTime ToCivil(int64_t seconds)
{
    // Splits the seconds into whole days and seconds of the day, rounding down. For -1, days
    // becomes -1 and rest 86399, which gives 1969-12-31 23:59:59.
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    // Eras are 146097 days, the length of 400 Gregorian years. The subtraction makes the division
    // round down for negative day counts.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    CivilTime time{};
    time.day = static_cast<unsigned>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    // Months are counted from March. January and February come out as 1 and 2 and belong to the
    // following year, which the year line adds.
    time.month = static_cast<unsigned>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    time.year = yearOfEra + era * 400 + (time.month <= 2 ? 1 : 0);
    time.hour = static_cast<unsigned>(rest / 3600);
    time.minute = static_cast<unsigned>(rest / 60 % 60);
    time.second = static_cast<unsigned>(rest % 60);
    return time;
}

std::string Format(int64_t seconds, const char* pattern)
{
    const CivilTime time = ToCivil(seconds);
    // The widest year that int64_t seconds can yield has 12 digits plus a sign, so 64 bytes hold
    // any result of these patterns.
    char text[64];
    std::snprintf(text, sizeof text, pattern, static_cast<long long>(time.year), time.month, time.day, time.hour,
                  time.minute, time.second);
    return text;
}

// Characters that must not reach a terminal as they are.
bool NeedsEscape(char32_t value)
{
    return value < 0x20 || (value >= 0x7F && value <= 0x9F) || value == 0x061C || value == 0x200E || value == 0x200F ||
           (value >= 0x2028 && value <= 0x202E) || (value >= 0x2066 && value <= 0x2069);
}

std::string Hex(const char* pattern, unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// One character of terminal text.
void AppendShown(std::string& out, char32_t value)
{
    if (!NeedsEscape(value)) {
        AppendUtf8(out, value);
    } else {
        out += Hex(value < 0x100 ? "\\x%02X" : "\\u%04X", static_cast<unsigned>(value));
    }
}

// One character of a JSON string.
void AppendJson(std::string& out, char32_t value)
{
    if (value == '"' || value == '\\') {
        out.push_back('\\');
        out.push_back(static_cast<char>(value));
    } else if (NeedsEscape(value)) {
        out += Hex("\\u%04x", static_cast<unsigned>(value));
    } else {
        AppendUtf8(out, value);
    }
}

// Walks UTF-16 text: `character` for each character, `lone` for each lone surrogate.
template <typename Character, typename Lone> void WalkUtf16(std::u16string_view text, Character character, Lone lone)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at];
        // A high surrogate counts as a pair only when a low one follows. For example, D83D DE00
        // yields U+1F600, and the second unit is skipped.
        if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 &&
            text[at + 1] <= 0xDFFF) {
            character(0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[at + 1] - 0xDC00));
            ++at;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            lone(unit);
        } else {
            character(unit);
        }
    }
}

}  // namespace

std::string TerminalText(std::string_view utf8)
{
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t start = at;
        char32_t value = 0;
        // After a failed decode the position has moved one byte on, so only the starting byte is
        // shown as \xHH and decoding resumes at the next byte.
        if (NextUtf8Character(utf8, at, value))
            AppendShown(out, value);
        else
            out += Hex("\\x%02X", static_cast<uint8_t>(utf8[start]));
    }
    return out;
}

std::string TerminalText(std::u16string_view text)
{
    std::string out;
    WalkUtf16(
        text, [&out](char32_t value) { AppendShown(out, value); },
        [&out](char16_t unit) { out += Hex("\\u%04X", unit); });
    return out;
}

std::string JsonString(std::string_view bytes)
{
    std::string out = "\"";
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t start = at;
        char32_t value = 0;
        if (NextUtf8Character(bytes, at, value))
            AppendJson(out, value);
        else
            out += Hex("\\udc%02x", static_cast<uint8_t>(bytes[start]));
    }
    return out + "\"";
}

std::string JsonString(std::u16string_view text)
{
    std::string out = "\"";
    WalkUtf16(
        text, [&out](char32_t value) { AppendJson(out, value); },
        [&out](char16_t unit) { out += Hex("\\u%04x", unit); });
    return out + "\"";
}

std::string UtcTimeText(int64_t seconds)
{
    // Zero is taken to mean no time, so the epoch itself is shown as -.
    return seconds == 0 ? "-" : Format(seconds, "%04lld-%02u-%02u %02u:%02u:%02u");
}

std::string IsoTimeText(int64_t seconds)
{
    return seconds == 0 ? "" : Format(seconds, "%04lld-%02u-%02uT%02u:%02u:%02uZ");
}

std::string AttributeLetters(uint32_t attributes)
{
    static const struct {
        uint32_t bit;
        char letter;
    } kLetters[] = {{0x1, 'R'}, {0x2, 'H'}, {0x4, 'S'}, {0x10, 'D'}, {0x20, 'A'}, {0x800, 'C'}, {0x4000, 'E'}};
    std::string letters;
    for (const auto& entry : kLetters) {
        if (attributes & entry.bit) letters.push_back(entry.letter);
    }
    return letters.empty() ? "-" : letters;
}

}  // namespace smk
