// The searching dialog: its text, its centred place, an animation that keeps moving
// while the thread is busy, and a window that ends with the dialog object.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dialogs/search_dlg.h"
#include "resources/resource_ids.h"

namespace {

// The pixels of a window as they are on the screen now.
std::vector<uint32_t> ScreenPixels(HWND hwnd)
{
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    GdiFlush();
    std::vector<uint32_t> pixels(static_cast<const uint32_t*>(bits),
                                 static_cast<const uint32_t*>(bits) + static_cast<size_t>(width) * height);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

TEST(SearchDialog, ShowsItsTextCentredOnTheScreen)
{
    CSearchDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_SEARCH));
    EXPECT_EQ(dialog.GetItemText(IDC_SEARCH_STATUS), L"検索中...");
    EXPECT_EQ(dialog.m_animation.m_hWnd, dialog.GetDlgItem(IDC_SEARCH_ANIMATION));

    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(dialog.m_hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT window{};
    GetWindowRect(dialog.m_hWnd, &window);
    EXPECT_NEAR(window.left + window.right, monitor.rcWork.left + monitor.rcWork.right, 2);
    EXPECT_NEAR(window.top + window.bottom, monitor.rcWork.top + monitor.rcWork.bottom, 2);
}

TEST(SearchDialog, AnimationMovesWhileTheThreadDrainsNoMessages)
{
    CSearchDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_SEARCH));
    dialog.ShowWindow(SW_SHOWNORMAL);
    dialog.UpdateWindow();
    EXPECT_EQ(GetWindowLongPtrW(dialog.m_animation.m_hWnd, GWL_STYLE) & ACS_TIMER, 0);

    // The clip runs at 5 frames a second; the thread sleeps without handling a
    // message, as the scan does, and the control's picture must change anyway.
    Sleep(300);
    const std::vector<uint32_t> before = ScreenPixels(dialog.m_animation.m_hWnd);
    bool changed = false;
    for (int attempt = 0; attempt < 10 && !changed; ++attempt) {
        Sleep(250);
        changed = ScreenPixels(dialog.m_animation.m_hWnd) != before;
    }
    EXPECT_TRUE(changed);
}

TEST(SearchDialog, WindowEndsWithTheDialogObject)
{
    HWND hwnd = nullptr;
    {
        CSearchDlg dialog;
        ASSERT_TRUE(dialog.Create(IDD_SEARCH));
        hwnd = dialog.m_hWnd;
        EXPECT_TRUE(IsWindow(hwnd));
    }
    EXPECT_FALSE(IsWindow(hwnd));
}

}  // namespace
