// Clearing key material in a way the compiler cannot drop: the bytes are zeroed
// through SecureZeroMemory, whose volatile stores are kept even when the memory is
// freed or goes out of scope right after.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace files {

// Zeroes `bytes` bytes at `memory`.
inline void WipeBytes(void* memory, std::size_t bytes)
{
    if (memory != nullptr && bytes != 0) SecureZeroMemory(memory, bytes);
}

// Zeroes every character the string can hold (its whole capacity, so a text that
// was longer before is cleared too) and empties it.
template <class CharT>
void WipeText(std::basic_string<CharT>& text)
{
    text.resize(text.capacity());
    WipeBytes(text.data(), text.size() * sizeof(CharT));
    text.clear();
}

// Wipes a string when the scope that holds a key ends, on every way out.
template <class CharT>
class WipeOnExit {
public:
    explicit WipeOnExit(std::basic_string<CharT>& text) : m_text(text) {}
    ~WipeOnExit() { WipeText(m_text); }
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;

private:
    std::basic_string<CharT>& m_text;
};

}  // namespace files
