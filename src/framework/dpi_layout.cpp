/*
 * Finds a window's dots per inch and system metrics at a given scale, using the newer user32
 * functions where they exist and the screen's figures otherwise. It also lays a dialog out again
 * by scaling each direct child's rectangle and font by the ratio of the new scale to the old.
 * RelayoutForDpi records every font it makes in a ScaledFonts, which deletes them on Release or
 * destruction. The caller therefore keeps one ScaledFonts alive for as long as the dialog's
 * controls use those fonts.
 */
#include "framework/dpi_layout.h"

namespace {

// The scale functions of newer systems, looked up once: the program also runs where
// they do not exist.
template <typename Function> Function User32Function(const char* name)
{
    // user32 is already loaded because the program calls its functions directly, so no module
    // reference is taken and none needs releasing.
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 != nullptr ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                             : nullptr;
}

int Scale(int value, UINT fromDpi, UINT toDpi)
{
    // MulDiv rounds to the nearest integer through a 64-bit product and keeps the sign: -12 from
    // 96 to 144 gives -18. Callers keep fromDpi nonzero.
    return MulDiv(value, static_cast<int>(toDpi), static_cast<int>(fromDpi));
}

HFONT FontOf(HWND window)
{
    return reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
}

}  // namespace

UINT WindowDpi(HWND window)
{
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    // The static is looked up once per process, on the first call, and stays null where the
    // function does not exist.
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    if (getDpiForWindow != nullptr && window != nullptr) {
        const UINT dpi = getDpiForWindow(window);
        // A result of 0 (for instance for a window that is not valid) falls back to the screen's
        // figure.
        if (dpi != 0) return dpi;
    }
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    // When no screen context can be had, the system default of 96 is used.
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

int SystemMetricForDpi(int metric, UINT dpi)
{
    using GetMetricForDpiFunction = int(WINAPI*)(int, UINT);
    static const auto getMetricForDpi = User32Function<GetMetricForDpiFunction>("GetSystemMetricsForDpi");
    if (getMetricForDpi != nullptr && dpi != 0) {
        const int value = getMetricForDpi(metric, dpi);
        if (value > 0) return value;
    }
    // The fallback scales the system's figure from the screen's dots per inch to `dpi`: an icon
    // size of 32 at 96 becomes 48 at 144. A `dpi` of 0 scales to the screen's own value and leaves
    // the figure unchanged.
    return Scale(GetSystemMetrics(metric), WindowDpi(nullptr), dpi != 0 ? dpi : WindowDpi(nullptr));
}

void TakeOverDialogScaling(HWND dialog)
{
    // DDC_DISABLE_ALL: the dialog manager neither resizes the dialog nor changes its fonts.
    constexpr int kDisableAll = 0x0001;
    using SetBehaviorFunction = BOOL(WINAPI*)(HWND, int, int);
    static const auto setBehavior = User32Function<SetBehaviorFunction>("SetDialogDpiChangeBehavior");
    if (setBehavior != nullptr) setBehavior(dialog, kDisableAll, kDisableAll);
}

ScaledFonts::~ScaledFonts()
{
    Release();
}

HFONT ScaledFonts::Scaled(HFONT font, UINT fromDpi, UINT toDpi)
{
    // A font whose description cannot be read, or that cannot be remade, comes back unchanged and
    // is not recorded, so Release never deletes it.
    if (font == nullptr) return nullptr;
    LOGFONTW description{};
    if (GetObjectW(font, sizeof description, &description) == 0) return font;
    // A width of 0 (the font's default aspect) stays 0 after scaling.
    description.lfHeight = Scale(description.lfHeight, fromDpi, toDpi);
    description.lfWidth = Scale(description.lfWidth, fromDpi, toDpi);
    HFONT made = CreateFontIndirectW(&description);
    if (made == nullptr) return font;
    m_made.push_back({font, made});
    return made;
}

void ScaledFonts::Release()
{
    for (const Made& entry : m_made) DeleteObject(entry.made);
    m_made.clear();
}

void RelayoutForDpi(HWND dialog, UINT fromDpi, UINT toDpi, const RECT& suggested, ScaledFonts& fonts)
{
    // Equal scales, or a zero that would make MulDiv divide by zero, only take the suggested
    // rectangle.
    if (fromDpi == 0 || toDpi == 0 || fromDpi == toDpi) {
        SetWindowPos(dialog, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                     suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // Fonts first, each distinct font scaled once, so that the children share them as
    // they shared the old ones.
    struct Swap {
        HFONT from;
        HFONT to;
    };
    std::vector<Swap> swaps;
    // The lookup is keyed by the handle in use before the change. A dialog and its children that
    // share one font therefore also share one new font, which is made only once per call.
    const auto scaledFor = [&](HFONT font) {
        for (const Swap& swap : swaps) {
            if (swap.from == font) return swap.to;
        }
        HFONT to = fonts.Scaled(font, fromDpi, toDpi);
        swaps.push_back({font, to});
        return to;
    };
    HFONT dialogFont = FontOf(dialog);
    // FALSE: nothing is redrawn now; the one InvalidateRect at the end repaints everything.
    if (dialogFont != nullptr) SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(scaledFor(dialogFont)), FALSE);

    // Moving the dialog first is harmless: each child's rectangle is read in screen coordinates
    // and mapped against the dialog's new position, so it stays relative to the client corner.
    SetWindowPos(dialog, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);

    // Only direct children are visited; windows inside a child move with it but are not scaled.
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT place{};
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
        // The corners are scaled rather than the size, so edges that met before still meet after
        // rounding. For example, left 10 and right 90 at 96 to 144 become 15 and 135, a width of
        // 120.
        const int left = Scale(place.left, fromDpi, toDpi);
        const int top = Scale(place.top, fromDpi, toDpi);
        const int right = Scale(place.right, fromDpi, toDpi);
        const int bottom = Scale(place.bottom, fromDpi, toDpi);
        HFONT font = FontOf(child);
        if (font != nullptr) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(scaledFor(font)), FALSE);
        SetWindowPos(child, nullptr, left, top, right - left, bottom - top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // TRUE also erases the background where controls moved away.
    InvalidateRect(dialog, nullptr, TRUE);
}
