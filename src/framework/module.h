// Where the program's resources live and how its texts are loaded from them.
#pragma once

#include <windows.h>

#include <string>

// The module whose resources (dialog templates, strings, bitmaps, the animation)
// the framework loads: the program file itself.
HINSTANCE ResourceModule();

// The string-table entry `id`, or an empty string when there is none.
std::wstring LoadResourceString(UINT id);

// The part of a "first\nsecond" resource string: index 0 is the text before the
// first line break, index 1 the text after it, and so on; empty when missing.
std::wstring ResourceStringPart(const std::wstring& text, int index);
