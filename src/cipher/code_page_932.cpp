#include "cipher/code_page_932.h"

#include <algorithm>
#include <iterator>

namespace cipher {

namespace {

#include "cipher/cp932_table.inc"

constexpr unsigned kTrailFirst = 0x40;
constexpr unsigned kTrailLast = 0xFC;
constexpr unsigned kTrailCount = kTrailLast - kTrailFirst + 1;
constexpr char16_t kHalfWidthKatakanaFirst = 0xFF61;  // code 0xA1
constexpr char16_t kHalfWidthKatakanaLast = 0xFF9F;   // code 0xDF

static_assert(std::size(kCp932Decode) == 60 * kTrailCount);

bool IsLeadByte(unsigned byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Index of a lead byte among the 60 lead bytes of the decode table.
unsigned LeadIndex(unsigned lead)
{
    return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + (0x9F - 0x81 + 1);
}

// The UTF-16 unit of a single byte; 0 for a byte that stands for no character.
char16_t SingleByteUnit(unsigned byte)
{
    if (byte < 0x80) return static_cast<char16_t>(byte);
    if (byte >= 0xA1 && byte <= 0xDF) return static_cast<char16_t>(kHalfWidthKatakanaFirst + (byte - 0xA1));
    return 0;
}

char16_t DoubleByteUnit(unsigned lead, unsigned trail)
{
    if (trail < kTrailFirst || trail > kTrailLast) return 0;
    return kCp932Decode[LeadIndex(lead) * kTrailCount + (trail - kTrailFirst)];
}

// The double-byte code of `unit`, or 0 when it has none.
uint16_t DoubleByteCode(char16_t unit)
{
    const auto* first = std::begin(kCp932Encode);
    const auto* last = std::end(kCp932Encode);
    const auto* found =
        std::lower_bound(first, last, unit, [](const uint16_t(&pair)[2], char16_t value) { return pair[0] < value; });
    return (found != last && (*found)[0] == unit) ? (*found)[1] : 0;
}

}  // namespace

bool Cp932ToUtf16(std::span<const uint8_t> narrow, std::u16string& wide)
{
    wide.clear();
    for (std::size_t at = 0; at < narrow.size(); ++at) {
        const unsigned byte = narrow[at];
        char16_t unit = 0;
        if (IsLeadByte(byte)) {
            unit = at + 1 < narrow.size() ? DoubleByteUnit(byte, narrow[++at]) : 0;
        } else if (byte == 0) {
            wide.push_back(0);  // NUL is a character of its own, as in ASCII
            continue;
        } else {
            unit = SingleByteUnit(byte);
        }
        if (unit == 0) {
            wide.clear();
            return false;
        }
        wide.push_back(unit);
    }
    return true;
}

bool Utf16ToCp932(std::u16string_view wide, std::string& narrow)
{
    narrow.clear();
    for (const char16_t unit : wide) {
        if (unit < 0x80) {
            narrow.push_back(static_cast<char>(unit));
            continue;
        }
        if (unit >= kHalfWidthKatakanaFirst && unit <= kHalfWidthKatakanaLast) {
            narrow.push_back(static_cast<char>(0xA1 + (unit - kHalfWidthKatakanaFirst)));
            continue;
        }
        const uint16_t code = DoubleByteCode(unit);
        if (code == 0) {
            narrow.clear();
            return false;
        }
        narrow.push_back(static_cast<char>(code >> 8));
        narrow.push_back(static_cast<char>(code & 0xFF));
    }
    return true;
}

}  // namespace cipher
