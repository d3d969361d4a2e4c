/*
 * Draws a one-line progress report on standard error, rewriting it in place after a carriage
 * return and padding it to cover a longer earlier line. Whether a line is on screen, and how wide
 * it is, are kept per process rather than per object. That lets the static ClearShown wipe the
 * line before any message, and lets the destructor wipe it at the end.
 */
#include "smk/progress_line.h"

#include <cstdio>

#include "smk/platform.h"

namespace smk {

namespace {

bool g_lineShown = false;
std::size_t g_shownWidth = 0;

// Divides by 1024 up to TiB: 1536 gives "1.5 KiB", while plain bytes show no decimals, as in "900
// B".
std::string Bytes(double count)
{
    static const char* const units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    int unit = 0;
    while (count >= 1024 && unit < 4) {
        count /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", count, units[unit]);
    return text;
}

std::string Duration(double seconds)
{
    // Rounds to whole seconds and shows minutes and seconds: 125.4 gives "2:05". Minutes are never
    // folded into hours.
    const long total = seconds < 0 ? 0 : static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

}  // namespace

ProgressLine::ProgressLine(bool enabled, int64_t totalBytes)
    : m_enabled(enabled && StandardErrorIsTerminal()), m_total(totalBytes), m_start(std::chrono::steady_clock::now()),
      m_lastDraw(m_start)
{}

ProgressLine::~ProgressLine()
{
    ClearShown();
}

void ProgressLine::Advance(int64_t bytes)
{
    m_done += bytes;
    if (!m_enabled) return;
    const auto now = std::chrono::steady_clock::now();
    // Redraws at most once every 200 ms; bytes are still counted in between.
    if (now - m_lastDraw < std::chrono::milliseconds(200)) return;
    m_lastDraw = now;
    const std::string text =
        Compose(m_done, m_total, std::chrono::duration<double>(now - m_start).count(), TerminalColumns());
    std::string line = "\r" + text;
    if (text.size() < g_shownWidth) line += std::string(g_shownWidth - text.size(), ' ');
    WriteStandardError(line);
    g_lineShown = true;
    g_shownWidth = text.size();
}

std::string ProgressLine::Compose(int64_t done, int64_t total, double seconds, int columns)
{
    const double rate = seconds > 0 ? done / seconds : 0;
    // For example, 50 of 200 bytes gives 25%. A total of zero or less shows 100%.
    const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
    // From the most to the least needed; a part is shown only with all before it.
    const std::string parts[] = {
        std::to_string(percent) + "%",
        "  " + Bytes(static_cast<double>(done)) + " / " + Bytes(static_cast<double>(total)),
        "  " + Bytes(rate) + "/s",
        "  " + (rate > 0 ? Duration((total - done) / rate) : std::string("--:--")) + " left",
    };
    // The last column stays free: a line that fills it wraps on some terminals.
    const std::size_t room = columns > 0 ? static_cast<std::size_t>(columns - 1) : std::string::npos;
    std::string text;
    for (const std::string& part : parts) {
        // Parts are added until one no longer fits; with 0 columns the room is unlimited and all
        // four parts are shown.
        if (text.size() + part.size() > room) break;
        text += part;
    }
    return text;
}

void ProgressLine::ClearShown()
{
    if (!g_lineShown) return;
    WriteStandardError("\r" + std::string(g_shownWidth, ' ') + "\r");
    g_lineShown = false;
    g_shownWidth = 0;
}

}  // namespace smk
