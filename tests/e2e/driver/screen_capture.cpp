#include "screen_capture.h"

#include "png_encoder.h"

#include <stdexcept>

namespace e2e {

namespace {

RECT ScreenRect()
{
    return RECT{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// Copies the screen area into a top-down 32-bit DIB and takes its pixels.
Image CopyFromScreen(const RECT& area)
{
    Image image;
    image.width = area.right - area.left;
    image.height = area.bottom - area.top;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height;  // negative: rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool copied = false;
    if (bitmap) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        copied = BitBlt(memory, 0, 0, image.width, image.height, screen, area.left, area.top, SRCCOPY) != FALSE;
        GdiFlush();
        SelectObject(memory, previous);
        if (copied) {
            // A 32-bit DIB holds blue, green, red, unused: as a little-endian word that
            // is 0x00RRGGBB already.
            const auto* source = static_cast<const uint32_t*>(bits);
            for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = source[i] & 0xFFFFFF;
        }
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (!copied) throw std::runtime_error("cannot copy from the screen");
    return image;
}

}  // namespace

Image CaptureScreenRect(RECT rect)
{
    RECT visible{};
    const RECT screen = ScreenRect();
    if (!IntersectRect(&visible, &rect, &screen)) throw std::runtime_error("the area is not on the screen");
    return CopyFromScreen(visible);
}

Image CaptureScreen()
{
    return CopyFromScreen(ScreenRect());
}

Image CaptureWindow(HWND window)
{
    RECT rect{};
    if (!GetWindowRect(window, &rect)) throw std::runtime_error("no such window");
    return CaptureScreenRect(rect);
}

Image CaptureWindowWhenSettled(HWND window, Milliseconds limit)
{
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);

    // The program paints when its message loop gets to it: take pictures until two in
    // a row agree.
    constexpr Milliseconds kSettleStep{250};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    Image previous = CaptureWindow(window);
    for (;;) {
        Sleep(static_cast<DWORD>(kSettleStep.count()));
        Image current = CaptureWindow(window);
        if (current == previous || std::chrono::steady_clock::now() >= deadline) return current;
        previous = std::move(current);
    }
}

void SaveWindowPicture(HWND window, const std::wstring& pngPath)
{
    SavePng(CaptureWindowWhenSettled(window), pngPath);
}

ShowForPicture::ShowForPicture(HWND window) : m_window(window), m_wasMinimized(IsIconic(window) != FALSE)
{
    if (!m_wasMinimized) return;
    RECT minimized{};
    GetWindowRect(m_window, &minimized);
    ShowWindowAsync(m_window, SW_SHOWNOACTIVATE);
    // Wait until the window has left its minimized state and its minimized place (off
    // the screen, or a small bar on it); under Wine the changes arrive one by one.
    WaitUntil(
        [&] {
            RECT rect{}, visible{};
            const RECT screen = ScreenRect();
            return !IsIconic(m_window) && GetWindowRect(m_window, &rect) && !EqualRect(&rect, &minimized) &&
                   IntersectRect(&visible, &rect, &screen);
        },
        Milliseconds(5000));
}

ShowForPicture::~ShowForPicture()
{
    if (!m_wasMinimized) return;
    ShowWindowAsync(m_window, SW_SHOWMINNOACTIVE);
    WaitUntil([&] { return IsIconic(m_window) != FALSE; }, Milliseconds(5000));
}

}  // namespace e2e
