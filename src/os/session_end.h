// A run that a logoff, a restart or a shutdown cannot tear.
//
// While a run writes, its main window refuses the end of the session
// (WM_QUERYENDSESSION answered FALSE) and gives the system the reason it shows the
// user. When the session ends anyway (the user chose to end it, or the system
// forced it: WM_ENDSESSION with TRUE), the process may be ended as soon as the
// window has answered; so the window undoes what the run created before it answers,
// as a cancelled run does, and ends the process itself.
//
//     os::RunInProgress running(owner, L"暗号処理中です");          // the session waits
//     os::UndoAtSessionEnd undo([&] { AbortRun(...); });        // what the end undoes
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "os/keep_awake.h"

namespace os {

// Marks a run in progress for its lifetime, and asks the system to hold up the end
// of the session for `window` (the main window) with `reason` (through the platform
// seam, ShutdownBlockReasonCreate); the block is lifted at its end
// (ShutdownBlockReasonDestroy). A failure of either call is silent: the answer to
// WM_QUERYENDSESSION still refuses, only without a reason shown. The system is kept
// from sleeping for the same time (os/keep_awake.h).
class RunInProgress {
public:
    RunInProgress(HWND window, const wchar_t* reason);
    ~RunInProgress();
    RunInProgress(const RunInProgress&) = delete;
    RunInProgress& operator=(const RunInProgress&) = delete;

private:
    KeepAwake m_awake;
    HWND m_window;
    bool m_blocked;
    RunInProgress* m_outer;
};

// True while a RunInProgress lives: the answer to WM_QUERYENDSESSION is then FALSE.
bool IsRunInProgress();

// Registers `undo`, a step that removes what the run has created so far, for its
// lifetime. Steps nest: the innermost runs first.
class UndoAtSessionEnd {
public:
    explicit UndoAtSessionEnd(std::function<void()> undo);
    ~UndoAtSessionEnd();
    UndoAtSessionEnd(const UndoAtSessionEnd&) = delete;
    UndoAtSessionEnd& operator=(const UndoAtSessionEnd&) = delete;

private:
    friend void UndoRunForSessionEnd();

    std::function<void()> m_undo;
    UndoAtSessionEnd* m_outer;
};

// The session ends during a run: every registered step, innermost first, each at most
// once (a second WM_ENDSESSION while they run finds nothing left to do).
void UndoRunForSessionEnd();

}  // namespace os
