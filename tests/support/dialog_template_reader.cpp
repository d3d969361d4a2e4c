/*
 * Parses extended dialog templates straight from the running module's dialog resources, without
 * the dialog manager. ReadDialogTemplate reads the header and then calls ReadItem once per
 * declared item, all through one TemplateReader. The reader keeps a single cursor and an ok flag:
 * a read past the end clears the flag and yields zero, so parsing stops without crashing and
 * truncation is reported once at the end.
 */
#include "dialog_template_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace test_support {

// Bytes of a resource of this module, empty when it is missing.
std::string_view ResourceBytes(LPCWSTR name, LPCWSTR type)
{
    HRSRC found = FindResourceW(GetModuleHandleW(nullptr), name, type);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(GetModuleHandleW(nullptr), found);
    auto* data = static_cast<const char*>(LockResource(loaded));
    // Locked resource memory stays valid while the module is loaded, so the view can outlive this
    // call.
    return {data, SizeofResource(GetModuleHandleW(nullptr), found)};
}

namespace {

class TemplateReader {
public:
    explicit TemplateReader(std::string_view bytes) : m_bytes(bytes) {}

    WORD Word() { return Read<WORD>(); }
    DWORD Dword() { return Read<DWORD>(); }
    BYTE Byte() { return Read<BYTE>(); }

    std::wstring String()
    {
        std::wstring text;
        // Stops at the terminating zero; after a truncated read Word yields zero, so a cut-off
        // string also ends here.
        for (WORD c = Word(); c != 0 && m_ok; c = Word()) text.push_back(static_cast<wchar_t>(c));
        return text;
    }

    // A string, or 0xFFFF followed by a number: returns the string, sets `ordinal`.
    std::wstring StringOrOrdinal(WORD& ordinal)
    {
        ordinal = 0;
        // Peek leaves the cursor in place, so the String branch rereads the first character.
        if (Peek() == 0xFFFF) {
            Word();
            ordinal = Word();
            return {};
        }
        return String();
    }

    void Skip(size_t count) { Advance(count); }
    // Rounds the cursor up to a multiple of 4 counted from the resource start: at offset 10 it
    // advances 2, at 12 it advances (4-0)%4 = 0.
    void AlignDword() { Advance((4 - m_at % 4) % 4); }
    bool ok() const { return m_ok; }

private:
    template <typename T> T Read()
    {
        T value{};
        if (m_at + sizeof(T) > m_bytes.size()) {
            m_ok = false;
            return value;
        }
        std::memcpy(&value, m_bytes.data() + m_at, sizeof(T));
        m_at += sizeof(T);
        return value;
    }
    WORD Peek()
    {
        size_t keep = m_at;
        WORD value = Word();
        m_at = keep;
        return value;
    }
    void Advance(size_t count)
    {
        // Clamps the cursor to the end so every later read also fails instead of indexing past the
        // bytes.
        if (m_at + count > m_bytes.size()) m_ok = false;
        m_at = std::min(m_at + count, m_bytes.size());
    }

    std::string_view m_bytes;
    size_t m_at = 0;
    bool m_ok = true;
};

// Unknown ordinals become "#" plus their decimal value, for example 0x86 gives "#134".
std::wstring PredefinedClassName(WORD ordinal)
{
    switch (ordinal) {
    case 0x80:
        return L"Button";
    case 0x81:
        return L"Edit";
    case 0x82:
        return L"Static";
    case 0x83:
        return L"ListBox";
    case 0x84:
        return L"ScrollBar";
    case 0x85:
        return L"ComboBox";
    default:
        return L"#" + std::to_wstring(ordinal);
    }
}

ItemTemplate ReadItem(TemplateReader& in)
{
    ItemTemplate item;
    // Each item starts on a DWORD boundary, so the alignment must come before the first field.
    in.AlignDword();
    in.Dword();  // help id
    item.exStyle = in.Dword();
    item.style = in.Dword();
    item.dlu.left = static_cast<SHORT>(in.Word());
    item.dlu.top = static_cast<SHORT>(in.Word());
    item.dlu.right = static_cast<SHORT>(in.Word());
    item.dlu.bottom = static_cast<SHORT>(in.Word());
    item.id = in.Dword();
    WORD classOrdinal = 0;
    item.className = in.StringOrOrdinal(classOrdinal);
    // A class given by ordinal has an empty string, so the predefined name replaces it.
    if (classOrdinal) item.className = PredefinedClassName(classOrdinal);
    item.text = in.StringOrOrdinal(item.textOrdinal);
    // A word holds the creation data's length, and that many bytes are then skipped.
    in.Skip(in.Word());  // creation data
    return item;
}

}  // namespace

DialogTemplate ReadDialogTemplate(int id)
{
    DialogTemplate result;
    std::string_view bytes = ResourceBytes(MAKEINTRESOURCEW(id), RT_DIALOG);
    EXPECT_FALSE(bytes.empty()) << "no dialog template " << id;
    TemplateReader in(bytes);
    // An extended template begins with version 1 followed by the 0xFFFF signature.
    EXPECT_EQ(in.Word(), 1) << "dialog " << id << " is not an extended template";
    EXPECT_EQ(in.Word(), 0xFFFF);
    in.Dword();  // help id
    in.Dword();  // extended style
    result.style = in.Dword();
    WORD count = in.Word();
    in.Word();  // x
    in.Word();  // y
    result.width = in.Word();
    result.height = in.Word();
    WORD ordinal = 0;
    // Menu and window class are read only to move past them, so `ordinal` is overwritten.
    in.StringOrOrdinal(ordinal);  // menu
    in.StringOrOrdinal(ordinal);  // window class
    result.caption = in.String();
    // Font fields are present only when the style has DS_SETFONT.
    if (result.style & DS_SETFONT) {
        result.pointSize = in.Word();
        in.Word();  // weight
        in.Byte();  // italic
        in.Byte();  // character set
        result.face = in.String();
    }
    // Stops early once a read has failed, leaving only the items read so far.
    for (WORD i = 0; i < count && in.ok(); ++i) result.items.push_back(ReadItem(in));
    EXPECT_TRUE(in.ok()) << "dialog template " << id << " is truncated";
    return result;
}

}  // namespace test_support
