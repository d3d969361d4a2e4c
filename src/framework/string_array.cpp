/*
 * A thin wrapper over a vector of wide strings; At throws std::out_of_range for any index outside
 * 0..Count()-1.
 */
#include "framework/string_array.h"

void CStringArray::Clear()
{
    m_items.clear();
}

void CStringArray::Append(std::wstring_view text)
{
    m_items.emplace_back(text);
}

int CStringArray::Count() const
{
    return static_cast<int>(m_items.size());
}

const std::wstring& CStringArray::At(int index) const
{
    return m_items.at(static_cast<size_t>(index));
}
