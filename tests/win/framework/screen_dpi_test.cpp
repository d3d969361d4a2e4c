// The run that shows the dialog templates at 144 dots per inch has its screen at that
// resolution: a setting that failed to take would make it a second run at 96.
#include <gtest/gtest.h>

#include "screen_dpi.h"

TEST(ScreenDpi, IsTheOneTheRunAskedFor)
{
    EXPECT_EQ(test_support::ScreenDpi(), test_support::ExpectedScreenDpi());
}
