// The coloured notes of the welcome and key dialogs, and the one question that turns
// their colours off: a high-contrast theme. In such a theme the user chose every
// colour, and a fixed dark blue or red on a black background cannot be read, so the
// notes take the system's text colour like every other text.
#pragma once

#include <windows.h>

namespace dialogs {

// Whether a high-contrast theme is on now (SPI_GETHIGHCONTRAST), through the query
// in effect.
bool HighContrastOn();

// The query behind HighContrastOn. A test puts its own in place (Wine shows no
// high-contrast theme) and the previous one back; null puts the system's back.
using HighContrastQuery = bool (*)();
HighContrastQuery ReplaceHighContrastQuery(HighContrastQuery query);

// For WM_CTLCOLORSTATIC of a note: sets `colour` as the text colour on `dc`, or the
// system's text colour (COLOR_WINDOWTEXT) in a high-contrast theme.
void ColourNote(HDC dc, COLORREF colour);

}  // namespace dialogs
