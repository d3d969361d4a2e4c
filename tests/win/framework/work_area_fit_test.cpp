// A large dialog in an area too small for it: the read-me viewer's template, made to fit
// areas that take width, height or both from it, stays whole, with its text control
// giving up the room and its OK button below the text, centred and inside the dialog.
// In an area large enough, nothing changes.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "framework/module.h"
#include "framework/work_area_fit.h"
#include "resources/resource_ids.h"

namespace {

INT_PTR CALLBACK PlainDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

class ReadmeTemplate {
public:
    ReadmeTemplate()
        : m_window(CreateDialogParamW(ResourceModule(), MAKEINTRESOURCEW(IDD_README), nullptr, PlainDialogProc, 0))
    {}
    ~ReadmeTemplate() { DestroyWindow(m_window); }
    ReadmeTemplate(const ReadmeTemplate&) = delete;
    ReadmeTemplate& operator=(const ReadmeTemplate&) = delete;
    HWND get() const { return m_window; }

private:
    HWND m_window;
};

RECT ScreenRect(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

bool Inside(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

struct AreaCase {
    const char* what;
    int widthCut;   // pixels the area lacks of the dialog's width
    int heightCut;  // and of its height
};

class FitDialogIntoAreaTest : public ::testing::TestWithParam<AreaCase> {};

TEST_P(FitDialogIntoAreaTest, ShrinksTheTextAndKeepsOkWholeBelowItAndCentred)
{
    const AreaCase& c = GetParam();
    ReadmeTemplate dialog;
    ASSERT_NE(dialog.get(), nullptr);
    HWND text = GetDlgItem(dialog.get(), IDC_README_TEXT);
    HWND ok = GetDlgItem(dialog.get(), IDOK);
    const RECT before = ScreenRect(dialog.get());
    const RECT textBefore = ScreenRect(text);
    const RECT area{40, 30, 40 + before.right - before.left - c.widthCut,
                    30 + before.bottom - before.top - c.heightCut};

    ASSERT_TRUE(FitDialogIntoArea(dialog.get(), IDC_README_TEXT, area));

    const RECT after = ScreenRect(dialog.get());
    EXPECT_TRUE(Inside(area, after));
    EXPECT_EQ(after.right - after.left, before.right - before.left - c.widthCut);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top - c.heightCut);
    const RECT textAfter = ScreenRect(text);
    EXPECT_EQ(textAfter.right - textAfter.left, textBefore.right - textBefore.left - c.widthCut);
    EXPECT_EQ(textAfter.bottom - textAfter.top, textBefore.bottom - textBefore.top - c.heightCut);

    RECT client{};
    GetClientRect(dialog.get(), &client);
    MapWindowPoints(dialog.get(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    const RECT okAfter = ScreenRect(ok);
    EXPECT_TRUE(Inside(client, textAfter));
    EXPECT_TRUE(Inside(client, okAfter));
    EXPECT_GE(okAfter.top, textAfter.bottom) << "OK lies on the text";
    const int okMiddle = (okAfter.left + okAfter.right) / 2;
    const int clientMiddle = (client.left + client.right) / 2;
    EXPECT_LE(std::abs(okMiddle - clientMiddle), 2) << "OK is no longer centred";
}

INSTANTIATE_TEST_SUITE_P(Areas, FitDialogIntoAreaTest,
                         ::testing::Values(AreaCase{"narrower", 300, 0}, AreaCase{"lower", 0, 200},
                                           AreaCase{"both", 300, 200}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(FitDialogIntoArea, LeavesADialogThatFitsAsItIs)
{
    ReadmeTemplate dialog;
    ASSERT_NE(dialog.get(), nullptr);
    const RECT before = ScreenRect(dialog.get());
    const RECT textBefore = ScreenRect(GetDlgItem(dialog.get(), IDC_README_TEXT));
    const RECT exact{before.left, before.top, before.right, before.bottom};

    EXPECT_FALSE(FitDialogIntoArea(dialog.get(), IDC_README_TEXT, exact));
    const RECT after = ScreenRect(dialog.get());
    const RECT textAfter = ScreenRect(GetDlgItem(dialog.get(), IDC_README_TEXT));
    EXPECT_TRUE(EqualRect(&before, &after));
    EXPECT_TRUE(EqualRect(&textBefore, &textAfter));
}

}  // namespace
