/*
 * Converts between UTF-16 and kNarrowCodePage with WideCharToMultiByte and MultiByteToWideChar,
 * mostly by a first call that measures and a second that fills. The lenient forms accept the
 * platform's replacements. The exact forms pass WC_NO_BEST_FIT_CHARS or MB_ERR_INVALID_CHARS,
 * refuse any result that used the default character, and in ToAnsiExact and ToAnsiField also
 * convert back and compare. ToAnsiExact wipes its intermediate copies with cipher::WipeText.
 */
#include "os/code_page.h"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <vector>

#include "cipher/secure_clear.h"

namespace os {

std::string ToAnsi(const std::wstring& text)
{
    // An empty text returns at once, so the API is never called with a length of zero.
    if (text.empty()) return std::string();
    const int size = static_cast<int>(text.size());
    // The explicit size, not -1, keeps the terminator out of the count; std::string supplies its
    // own.
    const int length = WideCharToMultiByte(kNarrowCodePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    // A failed measure (0) gives an empty string, never a negative size.
    std::string narrow(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) WideCharToMultiByte(kNarrowCodePage, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

bool ToAnsiExact(const std::wstring& text, std::string& narrow)
{
    narrow.clear();
    if (text.empty()) return true;
    const int size = static_cast<int>(text.size());
    BOOL usedDefault = FALSE;
    const int length = WideCharToMultiByte(kNarrowCodePage, WC_NO_BEST_FIT_CHARS, text.data(), size, nullptr, 0,
                                           nullptr, &usedDefault);
    // A refusal returns with `narrow` still empty from the clear at entry.
    if (length <= 0 || usedDefault) return false;
    narrow.assign(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(kNarrowCodePage, WC_NO_BEST_FIT_CHARS, text.data(), size, narrow.data(), length, nullptr,
                        &usedDefault);
    // The way back must give the same text: no character stood in for another.
    const int backLength =
        MultiByteToWideChar(kNarrowCodePage, MB_ERR_INVALID_CHARS, narrow.data(), length, nullptr, 0);
    std::wstring back(static_cast<size_t>(backLength > 0 ? backLength : 0), L'\0');
    if (backLength > 0)
        MultiByteToWideChar(kNarrowCodePage, MB_ERR_INVALID_CHARS, narrow.data(), length, back.data(), backLength);
    // A failed back conversion leaves `back` empty, so it can never equal a non-empty `text`.
    const bool exact = !usedDefault && back == text;
    // `back` is a copy of the text and is wiped before it is freed. `narrow` is wiped only when it
    // is refused, since an exact form goes to the caller.
    cipher::WipeText(back);
    if (!exact) cipher::WipeText(narrow);
    return exact;
}

int ToAnsiExactInto(const std::wstring& text, char* buffer, int capacity)
{
    BOOL usedDefault = FALSE;
    // A buffer that is too small makes the call return 0, and an empty text does too, so 0 covers
    // every refusal.
    const int bytes = WideCharToMultiByte(kNarrowCodePage, WC_NO_BEST_FIT_CHARS, text.data(),
                                          static_cast<int>(text.size()), buffer, capacity, nullptr, &usedDefault);
    return usedDefault ? 0 : bytes;
}

std::wstring FromAnsi(const char* narrow)
{
    if (narrow == nullptr) return std::wstring();
    // With -1 the count includes the terminator: "ab" measures 3, so 1 means an empty text. The
    // resize below drops the terminator.
    const int length = MultiByteToWideChar(kNarrowCodePage, 0, narrow, -1, nullptr, 0);
    if (length <= 1) return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(kNarrowCodePage, 0, narrow, -1, wide.data(), length);
    wide.resize(static_cast<size_t>(length - 1));
    return wide;
}

std::wstring FromAnsi(const char* narrow, int length)
{
    if (narrow == nullptr || length <= 0) return std::wstring();
    // The explicit length counts no terminator, and embedded NUL bytes convert like any other
    // character.
    const int wideLength = MultiByteToWideChar(kNarrowCodePage, 0, narrow, length, nullptr, 0);
    if (wideLength <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(wideLength), L'\0');
    MultiByteToWideChar(kNarrowCodePage, 0, narrow, length, wide.data(), wideLength);
    return wide;
}

bool FromAnsiExact(const char* narrow, int length, std::wstring& wide)
{
    wide.clear();
    if (narrow == nullptr || length <= 0) return true;
    // MB_ERR_INVALID_CHARS makes the call return 0 for a lone lead byte or an unassigned code.
    const int wideLength = MultiByteToWideChar(kNarrowCodePage, MB_ERR_INVALID_CHARS, narrow, length, nullptr, 0);
    if (wideLength <= 0) return false;
    wide.assign(static_cast<size_t>(wideLength), L'\0');
    MultiByteToWideChar(kNarrowCodePage, MB_ERR_INVALID_CHARS, narrow, length, wide.data(), wideLength);
    return true;
}

std::wstring ThroughAnsiCodePage(const std::wstring& text)
{
    BOOL lost = FALSE;
    const int narrowLength =
        WideCharToMultiByte(kNarrowCodePage, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, nullptr, 0, nullptr, &lost);
    if (narrowLength <= 0 || lost) return {};
    std::vector<char> narrow(static_cast<size_t>(narrowLength));
    WideCharToMultiByte(kNarrowCodePage, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, narrow.data(), narrowLength, nullptr,
                        nullptr);
    // The -1 conversion wrote a terminator, and FromAnsi stops at it.
    return FromAnsi(narrow.data());
}

bool ToAnsiField(const wchar_t* wide, char (&field)[kPathCapacity])
{
    BOOL usedDefault = FALSE;
    // With -1 the terminator is written too, so the form plus its terminator must fit in
    // kPathCapacity bytes.
    const int written = WideCharToMultiByte(kNarrowCodePage, WC_NO_BEST_FIT_CHARS, wide, -1, field, kPathCapacity,
                                            nullptr, &usedDefault);
    if (written == 0) {
        // Too long for the field: whatever was written before the stop is a cut form.
        std::memset(field, 0, sizeof field);
        return false;
    }
    // In this case the field keeps the form with default characters, as the header describes.
    if (usedDefault) return false;

    wchar_t back[kPathCapacity];
    if (MultiByteToWideChar(kNarrowCodePage, MB_ERR_INVALID_CHARS, field, -1, back, kPathCapacity) == 0) return false;
    return std::wcscmp(back, wide) == 0;
}

void AnsiToWide(const char* narrow, wchar_t* wide, int capacity)
{
    if (capacity <= 0) return;
    // A text that does not fit fails the call, and the buffer is then reset to an empty text.
    if (MultiByteToWideChar(kNarrowCodePage, 0, narrow, -1, wide, capacity) == 0) wide[0] = L'\0';
}

void WideToAnsi(const wchar_t* wide, char* narrow, int capacity)
{
    if (capacity <= 0) return;
    WideCharToMultiByte(kNarrowCodePage, 0, wide, -1, narrow, capacity, nullptr, nullptr);
    // The last byte is set to the terminator whatever the call returned, so a cut text still ends
    // in a terminator.
    narrow[capacity - 1] = '\0';
}

}  // namespace os
