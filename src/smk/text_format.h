// Small text forms of the tool's output: times, attribute letters, JSON strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace smk {

// "2020-09-13 12:26:40" (UTC) for seconds since 1970-01-01 00:00:00 UTC; "-" for 0.
std::string UtcTimeText(int64_t seconds);

// "2020-09-13T12:26:40Z" for JSON; an empty text for 0.
std::string IsoTimeText(int64_t seconds);

// The letters of the attribute bits: R read-only, H hidden, S system, D folder,
// A archive, C compressed, E encrypted; "-" for none of them.
std::string AttributeLetters(uint32_t attributes);

// Text for a terminal or a log: control characters (C0, DEL, C1), the bidirectional
// formatting characters and the line and paragraph separators become \xHH (below
// U+0100) or \uHHHH, and so does a byte that is no UTF-8 (\xHH) and a lone surrogate
// (\uHHHH), so that a name can neither break the line, nor drive the terminal, nor
// turn the text around it.
std::string TerminalText(std::string_view utf8);
std::string TerminalText(std::u16string_view text);

// A JSON string literal, quotes included, that is always valid UTF-8. Besides the
// escapes JSON asks for, the characters TerminalText escapes are written \uHHHH; a
// byte that is no UTF-8 is written \udcHH (HH its value: the low surrogate U+DC00 +
// byte that some decoders use to carry such bytes), and a lone surrogate of UTF-16
// text \uHHHH.
std::string JsonString(std::string_view bytes);
std::string JsonString(std::u16string_view text);

}  // namespace smk
