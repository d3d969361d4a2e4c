// Shared set-up of the scenarios that prove the driver on the fixture program: a
// drive of their own for result files and inputs, and a way to start the fixture.
#pragma once

#include "e2e_driver.h"
#include "scenario_environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2e::scenario {

inline constexpr wchar_t kFixtureMainClass[] = L"E2EFixtureMain";
inline constexpr wchar_t kFixtureMainCaption[] = L"Fixture main - テスト";

class FixtureScenario : public ::testing::Test {
protected:
    TargetProcess StartFixture(const std::vector<std::wstring>& arguments)
    {
        return TargetProcess::Start(FixtureExe(), arguments);
    }

    std::wstring ResultPath() const { return drive.Path(L"result.txt"); }

    // The result file, once the fixture has ended.
    std::wstring Result() const { return ReadUtf8File(ResultPath()); }

    MappedDrive drive = MappedDrive::Create();
};

// Expects that the program ends by itself within the limit with this exit code.
inline void ExpectExit(TargetProcess& process, DWORD expectedCode)
{
    const ExitOutcome outcome = process.WaitForExit();
    ASSERT_TRUE(outcome.exited) << "still running; its windows were:\n" << WideToUtf8(outcome.openWindows);
    EXPECT_EQ(outcome.exitCode, expectedCode);
}

}  // namespace e2e::scenario
