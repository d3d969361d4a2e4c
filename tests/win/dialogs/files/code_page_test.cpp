// The program is made for systems whose ANSI code page is Shift-JIS; the test
// environment must reproduce that, or every narrow-text test proves nothing.
#include <windows.h>

#include <gtest/gtest.h>

TEST(WineEnvironment, AnsiCodePageIsShiftJis)
{
    EXPECT_EQ(GetACP(), 932u);
}
