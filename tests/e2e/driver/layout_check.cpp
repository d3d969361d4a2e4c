/*
 * Checks another program's dialog from outside for cut-off texts, overlapping controls, controls
 * that leave the client area and a frame that leaves the work area. Fonts are rebuilt here as
 * ScreenFont objects, and BaseUnits with DialogUnitsToPixels turn template coordinates into
 * pixels. LayoutFaults walks the visible children and asks TextOverflow, which measures with
 * DrawTextW on a screen DC holding the rebuilt font. It then compares the window rectangles with
 * the client area and with each other.
 */
#include "layout_check.h"

#include "controls.h"
#include "text.h"
#include "window_finder.h"

#include <algorithm>
#include <sstream>

namespace e2e {

namespace {

bool IsClass(HWND window, std::wstring_view name)
{
    const std::wstring actual = ClassNameOf(window);
    return CompareStringOrdinal(actual.c_str(), static_cast<int>(actual.size()), name.data(),
                                static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
}

int ScreenDpiY()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// Room the text of a button leaves: push buttons keep a frame around it, check boxes
// and radio buttons the box and its gap.
int ButtonTextWidth(HWND button, int clientWidth)
{
    const DWORD type = static_cast<DWORD>(GetWindowLongW(button, GWL_STYLE)) & BS_TYPEMASK;
    const bool hasBox = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                        type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE;
    // For example, a 100-pixel client with a 13-pixel check-mark width leaves 83 pixels for the
    // text.
    if (hasBox) return clientWidth - GetSystemMetrics(SM_CXMENUCHECK) - 4;
    // Push buttons lose one edge width on each side plus 2: with SM_CXEDGE at 2, a 100-pixel
    // client leaves 94.
    return clientWidth - 2 * GetSystemMetrics(SM_CXEDGE) - 2;
}

std::string Describe(HWND control)
{
    std::wstring text = GetText(control);
    if (text.size() > 40) text = text.substr(0, 40) + L"...";
    return WideToUtf8(ClassNameOf(control)) + " " + std::to_string(GetDlgCtrlID(control)) + " \"" + WideToUtf8(text) +
           "\"";
}

std::string DescribeRect(const RECT& r)
{
    std::ostringstream text;
    text << '(' << r.left << ',' << r.top << ")-(" << r.right << ',' << r.bottom << ')';
    return text.str();
}

std::vector<HWND> VisibleChildren(HWND dialog)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsWindowVisible(child)) children.push_back(child);
    }
    return children;
}

RECT ClientRectOnScreen(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    // The RECT's two corners are mapped as two POINTs, which gives screen coordinates comparable
    // with GetWindowRect.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return client;
}

bool Contains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace

SIZE ScreenFont::BaseUnits() const
{
    // Average width of the Latin letters, rounded, and the line height: what dialogs
    // take as their base units.
    static constexpr wchar_t kAlphabet[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, m_font);
    SIZE extent{};
    GetTextExtentPoint32W(screen, kAlphabet, 52, &extent);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    // The first division gives twice the average width; adding 1 and halving rounds half up. A
    // 338-pixel alphabet gives 13, then 7.
    return SIZE{(extent.cx / 26 + 1) / 2, extent.cy};
}

ScreenFont MakeDialogFont(const TemplateFont& font)
{
    // A template without FONT gives a ScreenFont that holds no font, so its destructor deletes
    // nothing.
    if (font.face.empty()) return ScreenFont(static_cast<HFONT>(nullptr));
    // A negative height asks for the character height in pixels: 9 points at 96 dots per inch give
    // -12, and at 120 give -15.
    const int height = -MulDiv(font.pointSize, ScreenDpiY(), 72);
    return ScreenFont(CreateFontW(height, 0, 0, 0, font.weight, font.italic, FALSE, FALSE, DEFAULT_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_DONTCARE,
                                  font.face.c_str()));
}

ScreenFont MakeMessageBoxFont()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    return ScreenFont(CreateFontIndirectW(&metrics.lfMessageFont));
}

RECT DialogUnitsToPixels(const RECT& dialogUnits, SIZE baseUnits)
{
    // Position and size are converted each on its own, as dialogs do.
    const int left = MulDiv(dialogUnits.left, baseUnits.cx, 4);
    const int top = MulDiv(dialogUnits.top, baseUnits.cy, 8);
    // Horizontal units are quarters of the base width and vertical ones eighths of the base
    // height. With base units 6x13, (8,8)-(58,22) becomes (12,13)-(87,36).
    return RECT{left, top, left + MulDiv(dialogUnits.right - dialogUnits.left, baseUnits.cx, 4),
                top + MulDiv(dialogUnits.bottom - dialogUnits.top, baseUnits.cy, 8)};
}

int TextOverflow(HWND control, HFONT font)
{
    const bool isStatic = IsClass(control, L"Static");
    const bool isButton = IsClass(control, L"Button");
    if (!isStatic && !isButton) return 0;
    const DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
    // Only left, centred and right-aligned text statics are measured. Other static types and
    // ellipsis styles always report 0.
    if (isStatic && ((style & SS_TYPEMASK) > SS_RIGHT || (style & SS_ELLIPSISMASK))) return 0;
    if (isButton && (style & BS_TYPEMASK) == BS_GROUPBOX) return 0;
    const std::wstring text = GetText(control);
    if (text.empty()) return 0;

    RECT client{};
    GetClientRect(control, &client);
    const bool wraps = isStatic ? !(style & SS_CENTERIMAGE) : (style & BS_MULTILINE) != 0;
    const int width = isButton ? ButtonTextWidth(control, client.right) : client.right;
    // Statics with SS_NOPREFIX draw "&" as it is. Otherwise DrawTextW, like the controls, hides
    // "&" and underlines the next letter.
    const UINT prefix = isStatic && (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;

    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    // DT_CALCRECT draws nothing; it keeps the given width and grows the rectangle to the extent
    // the text needs.
    RECT needed{0, 0, width, 0};
    DrawTextW(screen, text.c_str(), static_cast<int>(text.size()), &needed,
              DT_CALCRECT | DT_EXPANDTABS | prefix | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);

    const int lacksHeight = std::max(0, static_cast<int>(needed.bottom - client.bottom));
    const int lacksWidth = std::max(0, static_cast<int>(needed.right - width));
    // A wrapping text can only grow downwards, so only its height counts, while a single line may
    // exceed in either direction. For example, needing 112 pixels across a 100-pixel width gives
    // 12.
    return wraps ? lacksHeight : std::max(lacksWidth, lacksHeight);
}

std::vector<std::string> LayoutFaults(HWND dialog, HFONT font)
{
    std::vector<std::string> faults;
    const std::vector<HWND> children = VisibleChildren(dialog);
    const RECT client = ClientRectOnScreen(dialog);
    for (size_t i = 0; i < children.size(); ++i) {
        if (const int overflow = TextOverflow(children[i], font); overflow > 0) {
            faults.push_back(Describe(children[i]) + " needs " + std::to_string(overflow) + " more pixels");
        }
        RECT placed{};
        GetWindowRect(children[i], &placed);
        if (!Contains(client, placed)) {
            faults.push_back(Describe(children[i]) + " at " + DescribeRect(placed) + " reaches past the client area " +
                             DescribeRect(client));
        }
        // Each pair is compared once, so four controls give six comparisons.
        for (size_t j = i + 1; j < children.size(); ++j) {
            RECT other{};
            GetWindowRect(children[j], &other);
            RECT common{};
            // IntersectRect reports only a non-empty overlap. Since right and bottom are
            // exclusive, controls that merely share an edge are not reported.
            if (IntersectRect(&common, &placed, &other)) {
                faults.push_back(Describe(children[i]) + " and " + Describe(children[j]) + " overlap at " +
                                 DescribeRect(common));
            }
        }
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    // The work area leaves out the taskbar, so a dialog reaching under it is reported.
    GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT frame{};
    GetWindowRect(dialog, &frame);
    if (!Contains(monitor.rcWork, frame)) {
        faults.push_back("the dialog at " + DescribeRect(frame) + " reaches past the work area " +
                         DescribeRect(monitor.rcWork));
    }
    return faults;
}

}  // namespace e2e
