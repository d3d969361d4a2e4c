// What the benchmarks that drive vornakel.exe through its dialogs share: the clock,
// the time the program waits for its user, the figures of one timed run and how they
// are taken and printed, the encryption-key dialog of a gathered run, the closing of a
// run that must have succeeded, and a window lookup that says what was on screen when
// an expected window is missing.
#pragma once

#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <functional>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "e2e_driver.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline constexpr e2e::Milliseconds kRunLimit{30 * 60 * 1000};
inline constexpr wchar_t kKey[] = L"Kagi2026bench";
inline constexpr wchar_t kResultCaption[] = L"Vornakel 暗号復号 処理結果";
// Encryption-key dialog (template 130) and the result dialog's text box.
inline constexpr int kKeyEdit = 1000;
inline constexpr int kConfirmEdit = 1001;
inline constexpr int kGatherCheck = 1031;
inline constexpr int kSealedCheck = 1032;
inline constexpr int kResultText = 1007;

struct RunFigures {
    double fairSeconds = 0;
    double workSeconds = 0;
    double lastFileShownSeconds = -1;  // from the last user press to the last file's counter
    double processSeconds = 0;
    SIZE_T peakWorkingSet = 0;
};

inline double SecondsBetween(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double>(end - start).count();
}

// The time a run spends waiting for its user: for each dialog, from the moment it is
// there to be answered to the press that answers it. Only these spans leave a run's
// fair window; what the program does between a press and its next dialog (checking
// the key, building the Save-As dialog or the folder browser) stays in it.
class InputWaits {
public:
    // A dialog is on screen and waits for input.
    void DialogShown() { m_shown = Clock::now(); }
    // The driver is about to press the button that answers it; the program works
    // from here on.
    void Answered()
    {
        m_total += Clock::now() - m_shown;
        m_pressed = Clock::now();
    }
    // The press that answered the last dialog.
    Clock::time_point LastPress() const { return m_pressed; }
    double Seconds() const { return std::chrono::duration<double>(m_total).count(); }

private:
    Clock::time_point m_shown{};
    Clock::time_point m_pressed{};
    Clock::duration m_total{};
};

// `window`, or an error that lists the windows of `process`.
inline HWND Required(HWND window, const char* what, const e2e::TargetProcess& process)
{
    if (window) return window;
    throw std::runtime_error(std::string("no ") + what + "; windows:\n" +
                             e2e::WideToUtf8(e2e::DescribeWindows(process.Id())));
}

// True when `container` names a sealed container (".smkx").
inline bool NamesSealedContainer(const std::wstring& container)
{
    return container.size() > 5 && _wcsicmp(container.c_str() + container.size() - 5, L".smkx") == 0;
}

// Sets the format box (the program remembers its last state, so it is set either way),
// types the key twice in the encryption-key dialog (already shown, as `waits` was
// told), asks for one gathered container and presses OK; returns the Save-As dialog
// that follows, with `waits` told that it is shown.
inline HWND EnterGatheredKey(const e2e::TargetProcess& vornakel, HWND keyDialog, InputWaits& waits, bool sealed = false)
{
    e2e::ClickToCheckState(e2e::Control(keyDialog, kSealedCheck), sealed);
    e2e::TypeText(e2e::Control(keyDialog, kKeyEdit), kKey);
    e2e::TypeText(e2e::Control(keyDialog, kConfirmEdit), kKey);
    e2e::ClickToCheckState(e2e::Control(keyDialog, kGatherCheck), true);
    waits.Answered();
    e2e::ClickButton(keyDialog, IDOK);
    HWND saveAs = Required(e2e::WaitForFileDialog(vornakel), "Save-As dialog", vornakel);
    waits.DialogShown();
    return saveAs;
}

// While the work runs: a picture of the progress dialog when `progressPicture` is
// given (not in timed runs), then, when `lastCounter` is given, the seconds from
// `workStart` until the progress dialog's caption shows it (-1 otherwise).
inline double WatchProgress(const e2e::TargetProcess& vornakel, const std::function<bool(HWND)>& isProgress,
                            Clock::time_point workStart, const std::wstring& progressPicture,
                            const std::wstring& lastCounter)
{
    if (!progressPicture.empty()) {
        HWND progress = e2e::WaitForTopLevelWindow(vornakel, isProgress, kRunLimit);
        if (progress) e2e::SaveWindowPicture(progress, progressPicture);
    }
    if (lastCounter.empty()) return -1;
    const auto showsLastCounter = [&](HWND window) {
        return isProgress(window) && e2e::CaptionOf(window).find(lastCounter) != std::wstring::npos;
    };
    if (!e2e::WaitForTopLevelWindow(vornakel, showsLastCounter, kRunLimit)) return -1;
    return SecondsBetween(workStart, Clock::now());
}

// The windows of a run as they were measured, and the program's peak working set
// (read while its result dialog is open): the fair window is the whole run to the
// result dialog less the time spent waiting for input, the work window runs from the
// last press.
inline RunFigures FiguresOf(const e2e::TargetProcess& vornakel, Clock::time_point processStart, const InputWaits& waits,
                            Clock::time_point workEnd, double lastFileShown)
{
    RunFigures figures;
    figures.workSeconds = SecondsBetween(waits.LastPress(), workEnd);
    figures.fairSeconds = SecondsBetween(processStart, workEnd) - waits.Seconds();
    figures.lastFileShownSeconds = lastFileShown;
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(vornakel.Handle(), &counters, sizeof counters))
        figures.peakWorkingSet = counters.PeakWorkingSetSize;
    return figures;
}

// Closes the result dialog after checking that every file succeeded (no Error, no
// Skip); the program must end with 0.
inline void CloseSucceededRun(e2e::TargetProcess& vornakel, HWND result)
{
    const std::wstring log = e2e::GetControlText(result, kResultText);
    if (log.find(L"Success >>> ") == std::wstring::npos || log.find(L"Error") != std::wstring::npos ||
        log.find(L"Skip") != std::wstring::npos)
        throw std::runtime_error("the run did not succeed:\n" + e2e::WideToUtf8(log));
    e2e::ClickButton(result, IDOK);
    const e2e::ExitOutcome outcome = vornakel.WaitForExit(kRunLimit);
    if (!outcome.exited || outcome.exitCode != 0) throw std::runtime_error("vornakel.exe did not end with 0");
}

// The work of a timed run from the user's last press on (the one `waits` saw last):
// watches the progress (see WatchProgress), waits for the result dialog, which ends the
// work window, takes the figures, closes the run that must have succeeded and times
// the whole process.
inline RunFigures FinishTimedRun(e2e::TargetProcess& vornakel, const std::function<bool(HWND)>& isProgress,
                                 Clock::time_point processStart, const InputWaits& waits,
                                 const std::wstring& progressPicture, const std::wstring& lastCounter)
{
    const double lastFileShown = WatchProgress(vornakel, isProgress, waits.LastPress(), progressPicture, lastCounter);
    HWND result = Required(e2e::WaitForDialog(vornakel, kResultCaption, kRunLimit), "result dialog", vornakel);
    const auto workEnd = Clock::now();
    RunFigures figures = FiguresOf(vornakel, processStart, waits, workEnd, lastFileShown);
    CloseSucceededRun(vornakel, result);
    figures.processSeconds = SecondsBetween(processStart, Clock::now());
    return figures;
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
