// The small and the large icon of a top-level window, each the icon resource's own
// image for its size at the window's scale: the small one for the caption, the large
// one for Alt+Tab and the taskbar. A window moved to a monitor of another scale takes
// both again at that scale (WM_DPICHANGED), so neither is a stretched image.
#pragma once

#include <windows.h>

class WindowIcons {
public:
    WindowIcons() = default;
    // Destroys the icons it loaded; the window should be gone or hold other icons by then.
    ~WindowIcons();
    WindowIcons(const WindowIcons&) = delete;
    WindowIcons& operator=(const WindowIcons&) = delete;

    // Loads the images of icon resource `resourceId` for `dpi` and gives them to
    // `window` (WM_SETICON), then destroys the ones it gave before. An image that cannot
    // be loaded leaves the window's icon of that size as it was. False when neither
    // could be loaded.
    bool Apply(HWND window, UINT resourceId, UINT dpi);

private:
    // Each icon is loaded as a private copy (no LR_SHARED): a shared icon is looked up
    // by name alone, so a second size could come back as the first one's image.
    HICON m_large = nullptr;
    HICON m_small = nullptr;
};
