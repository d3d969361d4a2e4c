// The progress line on a terminal: share done, bytes, bytes per second and time left,
// redrawn in place at most a few times a second. Nothing is shown when standard error
// is no terminal or -q was given.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace smk {

class ProgressLine {
public:
    ProgressLine(bool enabled, int64_t totalBytes);
    ~ProgressLine();

    void Advance(int64_t bytes);
    // The line text for `done` of `total` bytes after `seconds`, shorter than `columns`
    // (the terminal's width; 0 when unknown): the time left, then the rate, then the
    // byte counts are dropped as the width asks. Pure, for tests.
    static std::string Compose(int64_t done, int64_t total, double seconds, int columns);
    // Removes a line that is shown, so that a message starts at the left edge.
    static void ClearShown();

private:
    bool m_enabled;
    int64_t m_total;
    int64_t m_done = 0;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastDraw;
};

}  // namespace smk
