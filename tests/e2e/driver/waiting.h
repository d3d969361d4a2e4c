// Time limits and polling. Every wait of the driver is bounded, so a program that
// hangs makes a scenario fail instead of blocking the test run.
#pragma once

#include <windows.h>

#include <chrono>
#include <optional>

namespace e2e {

using Milliseconds = std::chrono::milliseconds;

// Generous limits: Wine under a virtual X server on a loaded machine is slow to open
// its first window, but nothing a scenario waits for takes this long when it works.
inline constexpr Milliseconds kWindowTimeout{30000};
inline constexpr Milliseconds kProcessTimeout{60000};
inline constexpr Milliseconds kPollInterval{50};
// Limit for one message sent to a window of the program under test.
inline constexpr Milliseconds kMessageTimeout{10000};

// Calls probe() until it returns a value that converts to true, or until the limit
// has passed; returns the last value in either case.
template <typename Probe> auto WaitUntil(Probe probe, Milliseconds timeout = kWindowTimeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto value = probe();
        if (value || std::chrono::steady_clock::now() >= deadline) return value;
        Sleep(static_cast<DWORD>(kPollInterval.count()));
    }
}

}  // namespace e2e
