// Reads the extended dialog templates (DLGTEMPLATEEX / DLGITEMTEMPLATEEX) of the
// compiled resource script back from the running module, independently of the
// dialog manager, so a test can compare what the script says with what Windows builds.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// Bytes of a resource of this module, empty when it is missing.
std::string_view ResourceBytes(LPCWSTR name, LPCWSTR type);

struct ItemTemplate {
    DWORD exStyle = 0;
    DWORD style = 0;
    RECT dlu{};  // left, top, width, height in dialog units
    DWORD id = 0;
    std::wstring className;
    std::wstring text;
    WORD textOrdinal = 0;  // a resource number instead of a text (icons)
};

struct DialogTemplate {
    DWORD style = 0;
    WORD width = 0;
    WORD height = 0;
    std::wstring caption;
    WORD pointSize = 0;
    std::wstring face;
    std::vector<ItemTemplate> items;
};

// Reads dialog template `id` of this module; fails the running test (without
// stopping it) when it is missing, not an extended template, or truncated.
DialogTemplate ReadDialogTemplate(int id);

}  // namespace test_support
