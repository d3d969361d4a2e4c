// Before any test, the run proves that Wine gives it the ANSI code page it is meant
// for. Wine takes that code page from the Unix locale and silently falls back to 1252
// when the locale is missing; the tests of narrow text would then prove nothing about
// the code page they were run for.
#include <windows.h>

#include <gtest/gtest.h>

#include "intended_code_page.h"

namespace {

class AnsiCodePageEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_EQ(GetACP(), test_support::IntendedAnsiCodePage())
            << "Wine does not give this run the ANSI code page it is meant for: is the locale generated "
               "(scripts/setup.sh) and passed on (VK_WINE_LOCALE)?";
    }
};

[[maybe_unused]] ::testing::Environment* const kAnsiCodePageCheck =
    ::testing::AddGlobalTestEnvironment(new AnsiCodePageEnvironment);

}  // namespace
