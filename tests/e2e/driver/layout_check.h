// Whether a window of another program shows its texts in full and its controls apart,
// judged from outside: a text's needed extent is measured with the same font made again
// in this program (from the dialog template's FONT statement, or the message-box font)
// at the screen's resolution, and compared with the control's client area.
// Call SetProcessDPIAware first, so that sizes are real pixels above 96 dots per inch.
#pragma once

#include "dialog_template.h"

#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// A font owned by the check; deleted with it.
class ScreenFont {
public:
    explicit ScreenFont(HFONT font) : m_font(font) {}
    ~ScreenFont()
    {
        if (m_font) DeleteObject(m_font);
    }
    ScreenFont(const ScreenFont&) = delete;
    ScreenFont& operator=(const ScreenFont&) = delete;
    ScreenFont(ScreenFont&& other) noexcept : m_font(other.m_font) { other.m_font = nullptr; }

    HFONT Get() const { return m_font; }
    // The dialog base units of this font: average character width and height in pixels.
    SIZE BaseUnits() const;

private:
    HFONT m_font;
};

// The font a dialog made from a template with this FONT statement uses on this screen.
ScreenFont MakeDialogFont(const TemplateFont& font);
// The font message boxes use on this screen.
ScreenFont MakeMessageBoxFont();

// A rectangle in dialog units converted to pixels with these base units.
RECT DialogUnitsToPixels(const RECT& dialogUnits, SIZE baseUnits);

// Pixels a control's text needs beyond its client area: height for texts that wrap,
// width for single-line texts; 0 when it fits, and for controls that shorten their text
// with an ellipsis or scroll it (edits).
int TextOverflow(HWND control, HFONT font);

// What a person would see as wrong, one line each: a text cut off, two visible controls
// on top of each other, a control that reaches past the dialog's client area, a dialog
// that reaches past the work area of its monitor. Empty when nothing is wrong.
std::vector<std::string> LayoutFaults(HWND dialog, HFONT font);

}  // namespace e2e
