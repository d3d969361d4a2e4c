#include "dialogs/group_digits.h"

namespace dialogs {
namespace {

// Length of `text`, counted no further than `limit` + 1 so that an overlong input is seen
// without reading all of it.
std::size_t BoundedLength(const char* text, std::size_t limit)
{
    std::size_t length = 0;
    while (length <= limit && text[length] != '\0') ++length;
    return length;
}

bool AllDecimalDigits(const char* text, std::size_t length)
{
    for (std::size_t k = 0; k < length; ++k) {
        if (text[k] < '0' || text[k] > '9') return false;
    }
    return true;
}

}  // namespace

bool GroupDigits(const char* digits, char* out, std::size_t outSize)
{
    if (digits == nullptr || out == nullptr) return false;
    const std::size_t inputLength = BoundedLength(digits, kMaxGroupedDigits);
    if (inputLength > kMaxGroupedDigits || !AllDecimalDigits(digits, inputLength)) return false;

    // Leading zeros go, but a number made of zeros keeps one.
    std::size_t first = 0;
    while (first + 1 < inputLength && digits[first] == '0') ++first;
    const std::size_t digitCount = inputLength - first;
    const std::size_t commaCount = digitCount == 0 ? 0 : (digitCount - 1) / 3;
    if (outSize < digitCount + commaCount + 1) return false;

    char* next = out;
    for (std::size_t k = 0; k < digitCount; ++k) {
        const std::size_t digitsToTheRight = digitCount - k;
        if (k > 0 && digitsToTheRight % 3 == 0) *next++ = ',';
        *next++ = digits[first + k];
    }
    *next = '\0';
    return true;
}

}  // namespace dialogs
