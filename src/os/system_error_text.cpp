/*
 * Turns a system error code into one line in the caller's buffer: FormatMessageW fills a
 * 1024-character work buffer, the final line break is cut, and the text is copied into the cleared
 * destination, cut to fit.
 */
#include "os/system_error_text.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

namespace os {

namespace {

constexpr size_t kWorkCapacity = 1024;

// The system's text for `code` in `work`, or an empty work text when it has none.
void SystemMessage(DWORD code, wchar_t (&work)[kWorkCapacity])
{
    // Emptied first, so any failure leaves the empty text that GetSystemErrorText takes for "no
    // message".
    work[0] = L'\0';
    wchar_t* message = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    if (message == nullptr) {
        return;
    }
    if (length > 0) {
        // Long messages are cut to 1023 characters; the last slot is set by hand because wcsncpy
        // leaves no terminator when the source fills the count.
        std::wcsncpy(work, message, kWorkCapacity - 1);
        work[kWorkCapacity - 1] = L'\0';
    }
    LocalFree(message);
}

// Removes the message's final line break: a line feed, then a carriage return.
void TrimLineBreak(wchar_t* text)
{
    size_t length = std::wcslen(text);
    if (length > 0 && text[length - 1] == L'\n') {
        text[--length] = L'\0';
    }
    if (length > 0 && text[length - 1] == L'\r') {
        text[--length] = L'\0';
    }
}

}  // namespace

int GetSystemErrorText(DWORD code, wchar_t* destination, size_t destinationBytes)
{
    if (destination == nullptr) {
        return kErrorTextNoDestination;
    }
    if (destinationBytes == 0) {
        return kErrorTextNoRoom;
    }
    wchar_t work[kWorkCapacity];
    SystemMessage(code, work);
    if (work[0] != L'\0') {
        TrimLineBreak(work);
    } else {
        std::swprintf(work, kWorkCapacity, L"エラーコード %d の説明文が見つかりません。", static_cast<int>(code));
    }

    std::memset(destination, 0, destinationBytes);
    // Bytes become characters rounding down: 7 bytes give a capacity of 3, room for two characters
    // and the terminator. With a capacity of 1, only the null written by memset remains.
    const size_t capacity = destinationBytes / sizeof(wchar_t);
    const size_t length = std::wcslen(work);
    if (length < capacity) {
        std::wmemcpy(destination, work, length + 1);
    } else if (capacity > 1) {
        std::wmemcpy(destination, work, capacity - 1);
    }
    return kErrorTextDone;
}

}  // namespace os
