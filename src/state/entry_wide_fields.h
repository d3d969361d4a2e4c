// The UTF-16 fields of an input entry start at odd offsets of the packed record, so
// no wchar_t pointer may point into them: they are copied in and out whole.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#include "state/input_entry.h"

namespace state {

using WideField = wchar_t[kPathCapacity];

inline constexpr size_t kPathWOffset = offsetof(InputEntry, PathW);
inline constexpr size_t kParentWOffset = offsetof(InputEntry, ParentW);
inline constexpr size_t kBaseWOffset = offsetof(InputEntry, BaseW);

inline void ReadWideField(const InputEntry& entry, size_t offset, WideField& text)
{
    std::memcpy(text, reinterpret_cast<const unsigned char*>(&entry) + offset, sizeof(WideField));
    text[kPathCapacity - 1] = L'\0';
}

inline void WriteWideField(InputEntry& entry, size_t offset, const WideField& text)
{
    std::memcpy(reinterpret_cast<unsigned char*>(&entry) + offset, text, sizeof(WideField));
}

inline std::wstring WideFieldText(const InputEntry& entry, size_t offset)
{
    WideField text;
    ReadWideField(entry, offset, text);
    return text;
}

}  // namespace state
