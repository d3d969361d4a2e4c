// Small text forms of the tool's output: times, attribute letters, JSON strings.
#pragma once

#include <cstdint>
#include <string>

namespace smk {

// "2020-09-13 12:26:40" (UTC) for seconds since 1970-01-01 00:00:00 UTC; "-" for 0.
std::string UtcTimeText(int64_t seconds);

// "2020-09-13T12:26:40Z" for JSON; an empty text for 0.
std::string IsoTimeText(int64_t seconds);

// The letters of the attribute bits: R read-only, H hidden, S system, D folder,
// A archive, C compressed, E encrypted; "-" for none of them.
std::string AttributeLetters(uint32_t attributes);

// `text` (UTF-8) as a JSON string literal, quotes included.
std::string JsonString(const std::string& text);

}  // namespace smk
