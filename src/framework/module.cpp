#include "framework/module.h"

HINSTANCE ResourceModule()
{
    return GetModuleHandleW(nullptr);
}

std::wstring LoadResourceString(UINT id)
{
    // With a zero length LoadStringW hands out a read-only pointer to the text in
    // the resource itself, so strings of any length load without a fixed buffer.
    const wchar_t* text = nullptr;
    const int length = LoadStringW(ResourceModule(), id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr) return std::wstring();
    return std::wstring(text, static_cast<size_t>(length));
}

std::wstring ResourceStringPart(const std::wstring& text, int index)
{
    size_t begin = 0;
    for (int part = 0; part < index; ++part) {
        const size_t lineBreak = text.find(L'\n', begin);
        if (lineBreak == std::wstring::npos) return std::wstring();
        begin = lineBreak + 1;
    }
    const size_t end = text.find(L'\n', begin);
    return text.substr(begin, end == std::wstring::npos ? std::wstring::npos : end - begin);
}
