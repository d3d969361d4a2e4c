// Conversions between UTF-16 and the program's narrow code page. Keys reach the
// cipher as narrow text and the entry table and the containers keep narrow forms of
// paths; every such conversion goes through here.
//
// The narrow code page is Shift-JIS (932) whatever the system's ANSI code page is.
// Containers move between systems: a name stored in the ANSI code page of a Western
// system (1252) would come back under another name on a Japanese one, and the same
// typed key would give other bytes to the cipher. Where the ANSI code page is UTF-8
// (65001), conversions that refuse best-fit characters or report a used default are
// refused altogether, so no key could be checked. ("Ansi" in the names below stands
// for this narrow code page.)
#pragma once

#include <string>

#include "state/limits.h"

namespace os {

// The code page of every narrow text the program keeps, stores or hands to the cipher.
inline constexpr unsigned kNarrowCodePage = 932;

// Capacity of a narrow path field of the entry table, terminator included.

// The text in the narrow code page. A character the code page lacks gets the
// platform's default replacement (keys: lengths and comparisons count these bytes).
std::string ToAnsi(const std::wstring& text);

// The narrow form of `text` into `narrow` only when it holds every character exactly:
// false (and `narrow` empty) when a character has no form in the code page and would
// become a stand-in such as '?', or a near look-alike.
bool ToAnsiExact(const std::wstring& text, std::string& narrow);

// The narrow form of `text` written into `buffer` (`capacity` bytes, no terminator
// added), best-fit look-alikes refused: its byte count, or 0 when it does not fit or
// a character has no form in the code page.
int ToAnsiExactInto(const std::wstring& text, char* buffer, int capacity);

// The UTF-16 form of NUL-terminated narrow text; empty for a null or empty text.
// Bytes that are no text of the code page become the platform's replacement.
std::wstring FromAnsi(const char* narrow);

// The UTF-16 form of `length` narrow bytes (no terminator needed); empty for none.
std::wstring FromAnsi(const char* narrow, int length);

// The UTF-16 form of `length` narrow bytes into `wide`, refusing bytes that are no
// text of the code page (a lead byte without its trail byte, an unassigned code):
// false and `wide` empty then. No bytes give an empty text and true.
bool FromAnsiExact(const char* narrow, int length, std::wstring& wide);

// The text after its trip through the code page, or an empty text when a character
// does not survive it. Best-fit replacement is refused: it would turn a name into
// another one (in code page 932 "¥" becomes a backslash, "é" an "e").
std::wstring ThroughAnsiCodePage(const std::wstring& text);

// Writes the narrow form of `wide` into `field`, never past its 260 bytes. Returns
// true when that form fits and converts back to exactly `wide`, so that it names the
// same file. Characters the code page lacks are not replaced by look-alikes (which
// could name another file): such a form is written with the default character and
// false is returned. A form that does not fit leaves `field` empty.
bool ToAnsiField(const wchar_t* wide, char (&field)[kPathCapacity]);

// Wide text of a narrow text into a buffer of `capacity` characters; empty when it
// does not fit.
void AnsiToWide(const char* narrow, wchar_t* wide, int capacity);

// Narrow text of a wide text into a buffer of `capacity` bytes, always terminated;
// a text that does not fit is cut at the buffer's end.
void WideToAnsi(const wchar_t* wide, char* narrow, int capacity);

}  // namespace os
