// Keeps a large dialog on a small screen whole. Dialogs grow with the screen's dots per
// inch; the read-me viewer, wide and tall already at 96, outgrows a screen of 1280 x
// 1024 at 150 % and would open with its OK button and one edge off the screen.
#pragma once

#include <windows.h>

// When `dialog` is larger than `area` (screen coordinates), shrinks it to fit and
// centres it there: the control `stretchedId` gives up the missing width and height,
// controls below it move up by as much, and every other control moves left in
// proportion to where its middle lies (a centred button stays centred, one at the right
// edge stays there). Returns false, and changes nothing, when the dialog fits.
bool FitDialogIntoArea(HWND dialog, int stretchedId, const RECT& area);

// The same with the work area of the monitor that shows most of `dialog`.
bool FitDialogIntoWorkArea(HWND dialog, int stretchedId);
