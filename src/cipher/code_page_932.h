// Code page 932 (Shift-JIS as Windows defines it) without the operating system: the
// narrow form in which keys and stored names travel in containers. A platform that has
// no such code page of its own (Linux) converts through here, so that the same typed
// key gives the same cipher bytes and a narrow stored name the same characters on
// every platform.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace cipher {

// The UTF-16 text of narrow bytes in code page 932 into `wide`. False, with `wide`
// empty, when the bytes are no text of the code page: a lead byte without its trail
// byte, an unassigned code, or one of the bytes 0x80, 0xA0, 0xFD-0xFF that stand for
// no character. No bytes give an empty text and true. The signature is that of
// NarrowToUtf16 (entry_record.h).
bool Cp932ToUtf16(std::span<const uint8_t> narrow, std::u16string& wide);

// The code page 932 form of `wide` into `narrow`, only when every UTF-16 unit has a
// form of its own: false, with `narrow` empty, for a character the code page lacks
// (no look-alike is taken: "¥" does not become a backslash) and for any surrogate.
bool Utf16ToCp932(std::u16string_view wide, std::string& narrow);

}  // namespace cipher
