// vornakel.exe started without inputs, and with only the print switch: both runs end
// by themselves with exit code 0.
#include "e2e_driver.h"
#include "scenario_environment.h"

#include <gtest/gtest.h>

namespace e2e::scenario {
namespace {

class StartupScenario : public ::testing::TestWithParam<std::vector<std::wstring>> {};

TEST_P(StartupScenario, EndsWithExitCodeZero)
{
    TargetProcess vornakel = TargetProcess::Start(VornakelExe(), GetParam());

    const ExitOutcome outcome = vornakel.WaitForExit();

    ASSERT_TRUE(outcome.exited) << "still running; its windows were:\n" << WideToUtf8(outcome.openWindows);
    EXPECT_EQ(outcome.exitCode, 0u);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, StartupScenario,
                         ::testing::Values(std::vector<std::wstring>{}, std::vector<std::wstring>{L"/p"}));

}  // namespace
}  // namespace e2e::scenario
