/*
 * Converts paths between wide text and the ANSI code page with the Windows conversion calls.
 * ToAnsiField accepts a narrow form only when it converts back to exactly the same path.
 */
#include "decrypt/ansi_form.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

namespace scan {

bool ToAnsiField(const wchar_t* wide, char (&field)[kEntryPathCapacity])
{
    BOOL usedDefault = FALSE;
    // The length -1 includes the terminator, so a form that fits ends in NUL; WC_NO_BEST_FIT_CHARS
    // turns a missing character into the default one and sets usedDefault.
    const int written = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, field, kEntryPathCapacity,
                                            nullptr, &usedDefault);
    if (written == 0) {
        // Too long for the field: whatever was written before the stop is a cut form.
        std::memset(field, 0, sizeof field);
        return false;
    }
    if (usedDefault) return false;

    wchar_t back[kEntryPathCapacity];
    // The round trip also catches forms that differ from `wide` without the default character
    // being used.
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, field, -1, back, kEntryPathCapacity) == 0) return false;
    return std::wcscmp(back, wide) == 0;
}

void AnsiToWide(const char* narrow, wchar_t* wide, int capacity)
{
    if (capacity <= 0) return;
    // A failed conversion, such as one too long for `capacity`, leaves an empty string.
    if (MultiByteToWideChar(CP_ACP, 0, narrow, -1, wide, capacity) == 0) wide[0] = L'\0';
}

}  // namespace scan
