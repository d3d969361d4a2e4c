#include "os/busy_retry.h"

#include <atomic>

#include "os/file_fault_seam.h"
#include "os/keep_answering.h"

namespace os {

namespace {

std::atomic<long long> g_windowMilliseconds{kBusyRetryWindow.count()};
std::atomic<BusyPause> g_pause{nullptr};

void Pause(DWORD milliseconds)
{
    const BusyPause pause = g_pause.load();
    if (pause != nullptr) {
        pause(milliseconds);
    } else {
        // On the window's thread the queue is drained while a busy file is waited
        // for, so the window keeps answering; elsewhere this is a plain sleep.
        PauseAnswering(milliseconds);
    }
}

}  // namespace

bool IsBusyError(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
}

bool RetryWhileBusy(const std::function<bool()>& attempt)
{
    const auto start = std::chrono::steady_clock::now();
    const std::chrono::milliseconds window{g_windowMilliseconds.load()};
    for (;;) {
        if (attempt()) return true;
        const DWORD error = GetLastError();
        if (!IsBusyError(error) || std::chrono::steady_clock::now() - start >= window) {
            SetLastError(error);
            return false;
        }
        Pause(static_cast<DWORD>(kBusyRetryPause.count()));
        // The seam numbers the next try as a retry of this call.
        if (seam::Armed()) seam::NextCallRetries();
    }
}

void SetBusyPause(BusyPause pause)
{
    g_pause.store(pause);
}

BusyRetryWindowGuard::BusyRetryWindowGuard(std::chrono::milliseconds window)
    : m_previous(g_windowMilliseconds.exchange(window.count()))
{}

BusyRetryWindowGuard::~BusyRetryWindowGuard()
{
    g_windowMilliseconds.store(m_previous.count());
}

}  // namespace os
