// What the benchmarks that drive vornakel.exe through its dialogs share: the clock,
// the figures of one timed run, and a window lookup that says what was on screen
// when an expected window is missing.
#pragma once

#include <windows.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "e2e_driver.h"

namespace bench {

using Clock = std::chrono::steady_clock;

struct RunFigures {
    double fairSeconds = 0;
    double workSeconds = 0;
    double lastFileShownSeconds = -1;   // from the last user press to the last file's counter
    double processSeconds = 0;
    SIZE_T peakWorkingSet = 0;
};

inline double SecondsBetween(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double>(end - start).count();
}

// `window`, or an error that lists the windows of `process`.
inline HWND Required(HWND window, const char* what, const e2e::TargetProcess& process)
{
    if (window) return window;
    throw std::runtime_error(std::string("no ") + what + "; windows:\n" +
                             e2e::WideToUtf8(e2e::DescribeWindows(process.Id())));
}

}  // namespace bench
