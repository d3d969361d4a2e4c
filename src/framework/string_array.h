// A growable list of wide strings, kept in the order they were appended.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CStringArray {
public:
    // Removes every entry.
    void Clear();
    // Adds one entry after the last.
    void Append(std::wstring_view text);
    // Number of entries.
    int Count() const;
    // The entry at `index`, 0 <= index < Count().
    const std::wstring& At(int index) const;

private:
    std::vector<std::wstring> m_items;
};
