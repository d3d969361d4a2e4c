// Dialogs laid out again when their window moves to a monitor of another scale. The
// program declares per-monitor awareness (v2, with the older per-monitor form as the
// fallback) in its manifest, so the system no longer stretches its windows as a
// bitmap, which blurs them; in return each dialog answers WM_DPICHANGED itself: every
// control keeps its place and size in proportion, and the texts get a font of the
// same point size at the new dots per inch.
#pragma once

#include <windows.h>

#include <vector>

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

// The dots per inch `window` is shown at: the window's own where the system knows
// per-monitor scales, else the screen's.
UINT WindowDpi(HWND window);

// The system metric `metric` (an icon's size, for one) at `dpi`: the system's own
// figure where it knows per-monitor scales, else the screen's figure scaled to `dpi`.
int SystemMetricForDpi(int metric, UINT dpi);

// Lets the program lay `dialog` out itself on a scale change: the system's own
// dialog scaling (Windows 10 1703 and later) is switched off, so that the two never
// scale one dialog twice. Nothing happens where the system has no such scaling.
void TakeOverDialogScaling(HWND dialog);

// The fonts a dialog made for its new scales; they go with the dialog.
class ScaledFonts {
public:
    ScaledFonts() = default;
    ~ScaledFonts();
    ScaledFonts(const ScaledFonts&) = delete;
    ScaledFonts& operator=(const ScaledFonts&) = delete;

    // The font `font` at `toDpi` instead of `fromDpi`, made once per font.
    HFONT Scaled(HFONT font, UINT fromDpi, UINT toDpi);
    // Deletes every font made; for a dialog whose window is gone.
    void Release();

private:
    struct Made {
        HFONT from;
        HFONT made;
    };
    std::vector<Made> m_made;
};

// Lays `dialog` out for `toDpi` after it was laid out for `fromDpi`: the window takes
// `suggested` (screen coordinates, the rectangle the system proposes), each direct
// child moves and grows by toDpi / fromDpi relative to the client area's corner, and
// the dialog's and the children's fonts are replaced by fonts scaled the same way.
void RelayoutForDpi(HWND dialog, UINT fromDpi, UINT toDpi, const RECT& suggested, ScaledFonts& fonts);
