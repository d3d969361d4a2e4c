// Pictures of what a person sees: a window's rectangle copied from the screen.
//
// The copy comes from the screen, so the window must be uncovered; the scenarios run
// one at a time (RUN_SERIAL) and the driver raises the window first. A minimized
// window has nothing to show: restore it for the picture (ShowForPicture).
#pragma once

#include "image.h"
#include "waiting.h"

#include <windows.h>

#include <string>

namespace e2e {

// The screen inside the rectangle (screen coordinates), clipped to the screen.
// Throws std::runtime_error when nothing of it is on the screen.
Image CaptureScreenRect(RECT rect);
Image CaptureScreen();
// The window's whole rectangle, frame and caption included, as it is on the screen now.
Image CaptureWindow(HWND window);

// Raises the window and waits until its picture holds still (two captures a moment
// apart are equal) or the limit has passed, then returns the last capture. A window
// that keeps moving (an animation) gives its picture at the limit.
Image CaptureWindowWhenSettled(HWND window, Milliseconds limit = Milliseconds(3000));

// CaptureWindowWhenSettled, written as a PNG file.
void SaveWindowPicture(HWND window, const std::wstring& pngPath);

// Shows a minimized window in its normal place without activating it, for a picture;
// the returned guard minimizes it again.
class ShowForPicture {
public:
    explicit ShowForPicture(HWND window);
    ShowForPicture(const ShowForPicture&) = delete;
    ShowForPicture& operator=(const ShowForPicture&) = delete;
    ~ShowForPicture();

private:
    HWND m_window;
    bool m_wasMinimized;
};

}  // namespace e2e
