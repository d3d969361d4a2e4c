// Digit grouping for the size texts that both jobs show: 1048576 becomes 1,048,576.
#pragma once

#include <cstddef>

namespace dialogs {

// Longest digit string that is grouped.
inline constexpr std::size_t kMaxGroupedDigits = 64;

// Room for the grouping of the longest input: 64 digits, 21 commas and a terminator.
inline constexpr std::size_t kGroupedDigitsCapacity = kMaxGroupedDigits + (kMaxGroupedDigits - 1) / 3 + 1;

// Writes `digits` grouped by thousands into `out`: leading zeros dropped (all zeros give
// "0"), up to three digits as they are, otherwise a comma before every group of three
// counted from the right; an empty input gives an empty output. Returns false and writes
// nothing when an argument is missing, the input has more than 64 characters or a
// character that is not a decimal digit, or `outSize` leaves no room for the grouped
// text and its terminator.
bool GroupDigits(const char* digits, char* out, std::size_t outSize);

}  // namespace dialogs
