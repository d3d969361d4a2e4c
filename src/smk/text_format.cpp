#include "smk/text_format.h"

#include <cstdio>

namespace smk {

namespace {

struct CivilTime {
    int64_t year;
    unsigned month, day, hour, minute, second;
};

// The proleptic Gregorian calendar date of a day count since 1970-01-01.
CivilTime ToCivil(int64_t seconds)
{
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    CivilTime time{};
    time.day = static_cast<unsigned>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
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
    char text[64];
    std::snprintf(text, sizeof text, pattern, static_cast<long long>(time.year), time.month, time.day, time.hour,
                  time.minute, time.second);
    return text;
}

}  // namespace

std::string UtcTimeText(int64_t seconds)
{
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

std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (const char ch : text) {
        const unsigned char byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out.push_back('\\');
            out.push_back(ch);
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out.push_back(ch);
        }
    }
    return out + "\"";
}

}  // namespace smk
