// What the benchmarks that drive vornakel.exe through its dialogs share: the clock,
// the figures of one timed run, and a window lookup that says what was on screen
// when an expected window is missing.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdio>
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

// One timed run, printed for the benchmark script on one line.
inline void PrintRunLine(const RunFigures& run)
{
    std::printf("fair=%.3f work=%.3f process=%.3f lastfile=%.3f\n", run.fairSeconds, run.workSeconds,
                run.processSeconds, run.lastFileShownSeconds);
}

inline double MiB(SIZE_T bytes)
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// The peak working sets of the runs over the 64 MiB and the 1 GiB file, which should
// not differ: content moves in chunks of a fixed size.
inline void PrintPeakWorkingSets(const char* what, const char* midName, const RunFigures& mid, const char* hugeName,
                                 const RunFigures& huge)
{
    std::printf("Peak working set of vornakel.exe %s(GetProcessMemoryInfo while the result dialog is open):\n", what);
    std::printf("  %s: %8.1f MiB    %s: %8.1f MiB    difference %+.1f MiB\n", midName, MiB(mid.peakWorkingSet),
                hugeName, MiB(huge.peakWorkingSet), MiB(huge.peakWorkingSet) - MiB(mid.peakWorkingSet));
}

}  // namespace bench
