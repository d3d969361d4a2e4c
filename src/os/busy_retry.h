// Retries for a file that another program holds for a moment.
//
// Antivirus scanners, indexers, sync clients and preview panes open a new file for a
// moment right after it is written. A move, a delete or an attribute change that
// meets such a handle fails with a sharing violation (32) or access denied (5); the
// file-system services try those calls again for a few seconds before the failure
// stands. Every try goes through the fault seam, so a test can fail a call n times
// and then let it pass; the seam knows the later tries for retries of the first
// (FaultGuard::FailCall fails them all).
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>

namespace os {

// How long a busy file is tried again before its failure stands.
inline constexpr std::chrono::milliseconds kBusyRetryWindow{4000};
// The pause between two tries.
inline constexpr std::chrono::milliseconds kBusyRetryPause{50};

// True for the error codes that a file held open by another program gives.
bool IsBusyError(DWORD error);

// Calls `attempt` until it succeeds, fails with an error that is not a busy file's,
// or the retry window has passed; returns its last result with its error code left
// in the thread's last error.
bool RetryWhileBusy(const std::function<bool()>& attempt);

// What happens in the pause between two tries: by default PauseAnswering
// (os/keep_answering.h), which drains the window thread's queue while it waits and
// sleeps on any other thread. A test can install its own pause; null restores the
// default.
using BusyPause = void (*)(DWORD milliseconds);
void SetBusyPause(BusyPause pause);

// Sets a shorter (or longer) retry window while it lives, for tests that must see
// a busy failure stand without waiting seconds. Guards nest.
class BusyRetryWindowGuard {
public:
    explicit BusyRetryWindowGuard(std::chrono::milliseconds window);
    ~BusyRetryWindowGuard();
    BusyRetryWindowGuard(const BusyRetryWindowGuard&) = delete;
    BusyRetryWindowGuard& operator=(const BusyRetryWindowGuard&) = delete;

private:
    std::chrono::milliseconds m_previous;
};

}  // namespace os
