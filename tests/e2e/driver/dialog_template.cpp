/*
 * Pulls the font and each control's id and dialog-unit rectangle out of a DIALOG or DIALOGEX
 * resource of a program file. ReadDialogTemplate loads the file as data and hands the resource
 * bytes to ParseTemplate, which walks the template front to back with a TemplateReader. Any read
 * past the end yields zero and sets the failure flag, so parsing runs on without harm and then
 * reports no result.
 */
#include "dialog_template.h"

#include <cstdint>
#include <cstring>

namespace e2e {

namespace {

// Reads the words of a template front to back; any read past the end marks it failed.
class TemplateReader {
public:
    TemplateReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool Failed() const { return m_failed; }

    template <typename T> T Read()
    {
        T value{};
        if (m_offset + sizeof(T) > m_size) {
            m_failed = true;
            return value;
        }
        std::memcpy(&value, m_data + m_offset, sizeof(T));
        m_offset += sizeof(T);
        return value;
    }

    std::wstring ReadString()
    {
        std::wstring text;
        for (wchar_t c = Read<wchar_t>(); c != L'\0' && !m_failed; c = Read<wchar_t>()) text.push_back(c);
        return text;
    }

    // A menu, class or title field: nothing (0), an ordinal (0xFFFF and a number), or a string.
    void SkipNameOrOrdinal()
    {
        const auto first = Read<uint16_t>();
        if (first == 0xFFFF) {
            Read<uint16_t>();
        } else if (first != 0) {
            // A value other than 0 or 0xFFFF is already the string's first character, so the
            // offset steps back to read the whole string.
            m_offset -= sizeof(uint16_t);
            ReadString();
        }
    }

    void SkipBytes(size_t count)
    {
        if (m_offset + count > m_size) m_failed = true;
        m_offset += count;
    }

    // Control items start on a four-byte boundary, counted from the template's start; for example,
    // offset 13 becomes 16 and 16 stays 16.
    void AlignToDword() { m_offset = (m_offset + 3) & ~size_t{3}; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_offset = 0;
    bool m_failed = false;
};

RECT ReadPlacement(TemplateReader& reader)
{
    const auto x = reader.Read<int16_t>();
    const auto y = reader.Read<int16_t>();
    const auto cx = reader.Read<int16_t>();
    const auto cy = reader.Read<int16_t>();
    // The template stores origin and size, so x 7 with cx 50 gives left 7 and right 57.
    return RECT{x, y, x + cx, y + cy};
}

std::optional<DialogTemplate> ParseTemplate(const uint8_t* data, size_t size)
{
    TemplateReader reader(data, size);
    const auto version = reader.Read<uint16_t>();
    // An extended template starts with version 1 and the signature 0xFFFF. Otherwise the reader
    // restarts at offset 0, because a plain template's first DWORD is its style.
    const bool extended = version == 1 && reader.Read<uint16_t>() == 0xFFFF;
    if (!extended) reader = TemplateReader(data, size);

    DWORD style = 0;
    if (extended) {
        reader.Read<DWORD>();  // help id
        reader.Read<DWORD>();  // extended style
        style = reader.Read<DWORD>();
    } else {
        style = reader.Read<DWORD>();
        reader.Read<DWORD>();  // extended style
    }
    const auto count = reader.Read<uint16_t>();
    ReadPlacement(reader);
    reader.SkipNameOrOrdinal();  // menu
    reader.SkipNameOrOrdinal();  // window class
    reader.ReadString();         // caption

    DialogTemplate result;
    // Font data is present only when the style has DS_SETFONT; the extended form adds weight,
    // italic flag and character set before the face name.
    if (style & DS_SETFONT) {
        result.font.pointSize = reader.Read<uint16_t>();
        if (extended) {
            result.font.weight = reader.Read<uint16_t>();
            result.font.italic = reader.Read<uint8_t>() != 0;
            reader.Read<uint8_t>();  // character set
        }
        result.font.face = reader.ReadString();
    }

    for (uint16_t index = 0; index < count && !reader.Failed(); ++index) {
        reader.AlignToDword();
        TemplateControl control;
        if (extended) {
            reader.Read<DWORD>();  // help id
            reader.Read<DWORD>();  // extended style
            reader.Read<DWORD>();  // style
            control.dialogUnits = ReadPlacement(reader);
            // DIALOGEX stores a control id as a DWORD, the plain template as a WORD.
            control.id = static_cast<int>(reader.Read<DWORD>());
        } else {
            reader.Read<DWORD>();  // style
            reader.Read<DWORD>();  // extended style
            control.dialogUnits = ReadPlacement(reader);
            control.id = reader.Read<uint16_t>();
        }
        reader.SkipNameOrOrdinal();                 // class
        reader.SkipNameOrOrdinal();                 // text
        reader.SkipBytes(reader.Read<uint16_t>());  // creation data
        result.controls.push_back(control);
    }
    if (reader.Failed()) return std::nullopt;
    return result;
}

}  // namespace

std::optional<DialogTemplate> ReadDialogTemplate(const std::wstring& programPath, int dialogId)
{
    // Loaded as a data file, the program's code is not run; only its resources are reachable.
    HMODULE module = LoadLibraryExW(programPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return std::nullopt;
    std::optional<DialogTemplate> result;
    if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(dialogId), RT_DIALOG)) {
        const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
        // The locked resource lives in the loaded module, so parsing must finish before
        // FreeLibrary below.
        if (data) result = ParseTemplate(data, SizeofResource(module, found));
    }
    FreeLibrary(module);
    return result;
}

}  // namespace e2e
