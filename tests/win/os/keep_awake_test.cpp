// A run keeps the system awake while it writes and lets it sleep after: the states
// told to the system through the platform seam, once for nested runs, and the real
// call accepted by the system.
#include "os/keep_awake.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "os/platform_seams.h"
#include "os/session_end.h"

namespace {

std::vector<EXECUTION_STATE>& Told()
{
    static std::vector<EXECUTION_STATE> told;
    return told;
}

EXECUTION_STATE WINAPI RecordState(EXECUTION_STATE state)
{
    Told().push_back(state);
    return ES_CONTINUOUS;
}

}  // namespace

TEST(KeepAwake, RunKeepsTheSystemAwakeUntilItEnds)
{
    os::PlatformGuard platform;
    platform.Calls().setExecutionState = &RecordState;
    platform.Calls().blockShutdown = [](HWND, LPCWSTR) -> BOOL { return TRUE; };
    platform.Calls().unblockShutdown = [](HWND) -> BOOL { return TRUE; };
    Told().clear();
    {
        const os::RunInProgress run(nullptr, L"暗号処理中です");
        EXPECT_TRUE(os::IsKeptAwake());
        ASSERT_EQ(Told(), std::vector<EXECUTION_STATE>{os::kRunKeepsSystemAwake});
        EXPECT_EQ(os::kRunKeepsSystemAwake, static_cast<EXECUTION_STATE>(ES_CONTINUOUS | ES_SYSTEM_REQUIRED));
        {
            // A run inside a run asks nothing more, and its end lets nothing sleep.
            const os::RunInProgress inner(nullptr, L"復号処理中です");
            EXPECT_EQ(Told().size(), 1u);
        }
        EXPECT_EQ(Told().size(), 1u);
        EXPECT_TRUE(os::IsKeptAwake());
    }
    EXPECT_FALSE(os::IsKeptAwake());
    EXPECT_EQ(Told(), (std::vector<EXECUTION_STATE>{os::kRunKeepsSystemAwake, ES_CONTINUOUS}));
}

TEST(KeepAwake, SystemTakesTheRequestAndItsEnd)
{
    {
        const os::KeepAwake awake;
        // The previous state comes back from the next call: the request was taken.
        const EXECUTION_STATE previous = SetThreadExecutionState(os::kRunKeepsSystemAwake);
        EXPECT_NE(previous, 0u);
    }
    EXPECT_NE(SetThreadExecutionState(ES_CONTINUOUS), 0u);
}
