// Clearing memory that held secrets (keys, key streams, cipher state) in a way the
// compiler may not drop as a dead store, even when the memory is freed right after.
// Every key copy of the program is cleared through here.
#pragma once

#include <cstddef>
#include <string>

namespace cipher {

// Sets `length` bytes at `bytes` to zero; a null `bytes` or a length of 0 does nothing.
void SecureClear(void* bytes, std::size_t length);

// Zeroes every character the string can hold (its whole capacity, so a text that
// was longer before is cleared too) and empties it.
template <class CharT> void WipeText(std::basic_string<CharT>& text)
{
    text.resize(text.capacity());
    SecureClear(text.data(), text.size() * sizeof(CharT));
    text.clear();
}

// Wipes a string when the scope that holds a key ends, on every way out.
template <class CharT> class WipeOnExit {
public:
    explicit WipeOnExit(std::basic_string<CharT>& text) : m_text(text) {}
    ~WipeOnExit() { WipeText(m_text); }
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;

private:
    std::basic_string<CharT>& m_text;
};

}  // namespace cipher
