/*
 * Shrinks a dialog that is larger than a screen area so that all of it shows.
 * FitDialogIntoWorkArea takes the work area of the monitor nearest the dialog and passes it to
 * FitDialogIntoArea. That function measures how far the frame overshoots the area, takes that
 * amount from one named control, shifts the other children to match, and then resizes and centres
 * the dialog inside the area.
 */
#include "framework/work_area_fit.h"

#include <algorithm>
#include <vector>

namespace {

int Width(const RECT& r)
{
    return r.right - r.left;
}

int Height(const RECT& r)
{
    return r.bottom - r.top;
}

// A child's rectangle in its dialog's client coordinates.
RECT ChildRect(HWND dialog, HWND child)
{
    RECT r{};
    GetWindowRect(child, &r);
    // The two points are the rectangle's left-top and right-bottom corners. Mapping them from
    // screen to client coordinates gives the coordinates SetWindowPos expects for a child.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void MoveChild(HWND child, const RECT& r)
{
    SetWindowPos(child, nullptr, r.left, r.top, Width(r), Height(r), SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

bool FitDialogIntoArea(HWND dialog, int stretchedId, const RECT& area)
{
    HWND stretched = GetDlgItem(dialog, stretchedId);
    RECT frame{};
    GetWindowRect(dialog, &frame);
    // Nothing changes unless the control exists and the frame overshoots on at least one axis. An
    // axis that already fits clamps to a shrink of 0.
    if (stretched == nullptr || (Width(frame) <= Width(area) && Height(frame) <= Height(area))) return false;

    RECT client{};
    GetClientRect(dialog, &client);
    const RECT stretchedRect = ChildRect(dialog, stretched);
    // The stretched control keeps at least a pixel; the dialog cannot lose more than that.
    const int shrinkX = std::clamp(Width(frame) - Width(area), 0, Width(stretchedRect) - 1);
    const int shrinkY = std::clamp(Height(frame) - Height(area), 0, Height(stretchedRect) - 1);

    // The children are listed before any of them moves, so the loop works over a fixed set.
    std::vector<HWND> children;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    for (HWND child : children) {
        RECT r = ChildRect(dialog, child);
        if (child == stretched) {
            r.right -= shrinkX;
            r.bottom -= shrinkY;
        } else {
            const int middle = (r.left + r.right) / 2;
            // A child moves left in proportion to where its middle lies. With a client 600 wide
            // and shrinkX 100, a middle at 300 moves 50 and a middle at 600 moves 100. The guard
            // against a zero width keeps MulDiv from dividing by zero.
            const int dx = client.right > 0 ? MulDiv(shrinkX, middle, client.right) : 0;
            // Only controls whose top is at or below the stretched control's bottom move up.
            // Controls beside it keep their height on the dialog.
            const int dy = r.top >= stretchedRect.bottom ? shrinkY : 0;
            OffsetRect(&r, -dx, -dy);
        }
        MoveChild(child, r);
    }

    const int width = Width(frame) - shrinkX;
    const int height = Height(frame) - shrinkY;
    // Example: an area 1280 wide starting at 0 and a shrunk width of 1200 put the dialog's left
    // edge at 40.
    SetWindowPos(dialog, nullptr, area.left + (Width(area) - width) / 2, area.top + (Height(area) - height) / 2, width,
                 height, SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

bool FitDialogIntoWorkArea(HWND dialog, int stretchedId)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor)) return false;
    return FitDialogIntoArea(dialog, stretchedId, monitor.rcWork);
}
