// Every dialog template, laid out again on a synthetic WM_DPICHANGED as the system
// sends it when a dialog moves to a monitor of another scale (Wine has one scale for
// the whole screen and never sends it): the window takes the suggested rectangle, each
// control keeps its place and size in proportion, the fonts grow by the same factor,
// and the way back gives the first layout again.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "framework/dialog.h"
#include "framework/dpi_layout.h"
#include "resources/resource_ids.h"

namespace {

struct ControlLayout {
    int id;
    RECT place;       // in the dialog's client coordinates
    LONG fontHeight;  // |lfHeight| of the control's font; 0 when it has none
};

LONG FontHeight(HWND window)
{
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    LOGFONTW description{};
    if (font == nullptr || GetObjectW(font, sizeof description, &description) == 0) return 0;
    return std::labs(description.lfHeight);
}

std::vector<ControlLayout> LayoutOf(HWND dialog)
{
    std::vector<ControlLayout> layout;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT place{};
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
        layout.push_back({GetDlgCtrlID(child), place, FontHeight(child)});
    }
    return layout;
}

RECT WindowRect(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

void SendDpiChange(HWND dialog, UINT dpi, const RECT& suggested)
{
    SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

// Within one pixel of `expected` (rounding of each edge).
void ExpectNear(const RECT& actual, const RECT& expected, int slack, int id)
{
    EXPECT_NEAR(actual.left, expected.left, slack) << "control " << id;
    EXPECT_NEAR(actual.top, expected.top, slack) << "control " << id;
    EXPECT_NEAR(actual.right, expected.right, slack) << "control " << id;
    EXPECT_NEAR(actual.bottom, expected.bottom, slack) << "control " << id;
}

RECT Scaled(const RECT& rect, UINT from, UINT to)
{
    const auto scale = [&](LONG value) { return MulDiv(value, static_cast<int>(to), static_cast<int>(from)); };
    return {scale(rect.left), scale(rect.top), scale(rect.right), scale(rect.bottom)};
}

class DpiRelayoutTest : public ::testing::TestWithParam<UINT> {
protected:
    static void SetUpTestSuite()
    {
        INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES | ICC_ANIMATE_CLASS | ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&classes);
    }
};

TEST_P(DpiRelayoutTest, ControlsAndFontsFollowTheNewScaleAndComeBack)
{
    const UINT templateId = GetParam();
    CDialog dialog(templateId);
    ASSERT_TRUE(dialog.Create(templateId)) << templateId;
    HWND hwnd = dialog.m_hWnd;
    const UINT first = WindowDpi(hwnd);
    const UINT larger = first * 3 / 2;
    const RECT window = WindowRect(hwnd);
    const std::vector<ControlLayout> before = LayoutOf(hwnd);
    ASSERT_FALSE(before.empty());

    // The system suggests the window grown by the same factor, at the same corner.
    const RECT suggested{
        window.left, window.top,
        window.left + MulDiv(window.right - window.left, static_cast<int>(larger), static_cast<int>(first)),
        window.top + MulDiv(window.bottom - window.top, static_cast<int>(larger), static_cast<int>(first))};
    SendDpiChange(hwnd, larger, suggested);

    const RECT grownWindow = WindowRect(hwnd);
    EXPECT_EQ(grownWindow.left, suggested.left);
    EXPECT_EQ(grownWindow.top, suggested.top);
    EXPECT_EQ(grownWindow.right, suggested.right);
    EXPECT_EQ(grownWindow.bottom, suggested.bottom);
    const std::vector<ControlLayout> grown = LayoutOf(hwnd);
    ASSERT_EQ(grown.size(), before.size());
    RECT client{};
    GetClientRect(hwnd, &client);
    for (size_t k = 0; k < before.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "template " << templateId << ", control " << before[k].id);
        ExpectNear(grown[k].place, Scaled(before[k].place, first, larger), 1, before[k].id);
        if (before[k].fontHeight != 0) {
            EXPECT_NEAR(grown[k].fontHeight,
                        MulDiv(before[k].fontHeight, static_cast<int>(larger), static_cast<int>(first)), 1);
        }
        // Still inside the grown client area (the frame grows by the same factor).
        EXPECT_LE(grown[k].place.right, client.right + 2);
        EXPECT_LE(grown[k].place.bottom, client.bottom + 2);
    }

    SendDpiChange(hwnd, first, window);
    const std::vector<ControlLayout> back = LayoutOf(hwnd);
    ASSERT_EQ(back.size(), before.size());
    for (size_t k = 0; k < before.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "template " << templateId << ", control " << before[k].id);
        ExpectNear(back[k].place, before[k].place, 2, before[k].id);
        EXPECT_EQ(back[k].fontHeight, before[k].fontHeight);
    }
    dialog.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(EveryTemplate, DpiRelayoutTest,
                         ::testing::Values(IDD_ABOUTBOX, IDD_PROGRESS, IDD_ENCRYPT_KEY, IDD_DECRYPT_KEY, IDD_RESULT,
                                           IDD_SEARCH, IDD_WELCOME, IDD_README));

}  // namespace
