// The scenarios that show every kind of window at 144 dots per inch run on a screen of
// that resolution: a setting that failed to take would make them a second run at 96.
#include <gtest/gtest.h>

#include "screen_dpi.h"

namespace e2e::scenario {
namespace {

TEST(ScreenDpiScenario, IsTheOneTheRunAskedFor)
{
    EXPECT_EQ(test_support::ScreenDpi(), test_support::ExpectedScreenDpi());
}

}  // namespace
}  // namespace e2e::scenario
