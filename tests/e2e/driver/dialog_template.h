// A dialog template of a program file, as far as a check of its layout needs it: the
// font its FONT statement names and where each control lies, in dialog units.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct TemplateFont {
    std::wstring face;
    int pointSize = 0;
    int weight = FW_NORMAL;
    bool italic = false;
};

struct TemplateControl {
    int id = 0;
    RECT dialogUnits{};  // left, top, right, bottom
};

struct DialogTemplate {
    TemplateFont font;  // empty face: the template names no font (system font)
    std::vector<TemplateControl> controls;
};

// Reads dialog `dialogId` from the resources of `programPath` (any DIALOG or DIALOGEX);
// nothing when the file or the dialog is missing or the template is cut short.
std::optional<DialogTemplate> ReadDialogTemplate(const std::wstring& programPath, int dialogId);

}  // namespace e2e
