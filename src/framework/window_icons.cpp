#include "framework/window_icons.h"

#include "framework/dpi_layout.h"
#include "framework/module.h"

namespace {

HICON LoadIconOfSize(UINT resourceId, int size)
{
    return static_cast<HICON>(LoadImageW(ResourceModule(), MAKEINTRESOURCEW(resourceId), IMAGE_ICON, size, size, 0));
}

// Gives `icon` to `window` as its icon of `which` and destroys `previous`, which the
// window no longer holds; `previous` then names the new icon.
void Replace(HWND window, WPARAM which, HICON icon, HICON& previous)
{
    SendMessageW(window, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
    if (previous != nullptr) DestroyIcon(previous);
    previous = icon;
}

}  // namespace

WindowIcons::~WindowIcons()
{
    if (m_large != nullptr) DestroyIcon(m_large);
    if (m_small != nullptr) DestroyIcon(m_small);
}

bool WindowIcons::Apply(HWND window, UINT resourceId, UINT dpi)
{
    HICON large = LoadIconOfSize(resourceId, SystemMetricForDpi(SM_CXICON, dpi));
    HICON little = LoadIconOfSize(resourceId, SystemMetricForDpi(SM_CXSMICON, dpi));
    if (large != nullptr) Replace(window, ICON_BIG, large, m_large);
    if (little != nullptr) Replace(window, ICON_SMALL, little, m_small);
    return large != nullptr || little != nullptr;
}
