// Starting a program, its exit code, and the time limit that ends a program that hangs.
#include "fixture_scenario.h"

namespace e2e::scenario {
namespace {

class ExitCodeScenario : public FixtureScenario, public ::testing::WithParamInterface<DWORD> {};

// 259 is STILL_ACTIVE: a program that ends with it must not look as if it were running.
TEST_P(ExitCodeScenario, ReportsTheExitCodeOfAProgramThatEnds)
{
    TargetProcess fixture = StartFixture({L"exit", std::to_wstring(GetParam())});
    ExpectExit(fixture, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Codes, ExitCodeScenario, ::testing::Values(0u, 42u, 259u));

TEST_F(FixtureScenario, KillsAProgramThatOutlivesTheLimitAndListsItsWindows)
{
    TargetProcess fixture = StartFixture({L"hang"});
    ASSERT_TRUE(WaitForWindow(fixture, kFixtureMainClass, kFixtureMainCaption))
        << WideToUtf8(DescribeWindows(fixture.Id()));

    const ExitOutcome outcome = fixture.WaitForExit(Milliseconds(1500));

    EXPECT_FALSE(outcome.exited);
    EXPECT_NE(outcome.openWindows.find(L"class \"E2EFixtureMain\" caption \"Fixture main - テスト\""),
              std::wstring::npos)
        << WideToUtf8(outcome.openWindows);
    EXPECT_TRUE(fixture.HasExited());
}

TEST_F(FixtureScenario, WaitingForAWindowEndsEarlyWhenTheProgramHasEnded)
{
    TargetProcess fixture = StartFixture({L"exit", L"0"});
    const auto started = std::chrono::steady_clock::now();

    EXPECT_EQ(WaitForWindow(fixture, kFixtureMainClass), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - started, kWindowTimeout / 2);
}

TEST(StartScenario, AProgramThatCannotStartIsReportedWithItsCommandLine)
{
    try {
        TargetProcess::Start(L"Z:\\nonexistent\\missing.exe", {L"a b"});
        FAIL() << "a missing program started";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("missing.exe\" \"a b\""), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace e2e::scenario
