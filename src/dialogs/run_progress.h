// What a run shows of its progress, and how it hears that the user wants to stop.
// The jobs speak to the run's progress window through this interface only and never
// reach into its controls; the progress dialog (progress_dlg.h) is the window that
// implements it, and JobState::ActiveProgressDlg points to the one of the run.
//
// The jobs run on the user-interface thread: every move of the bar drains the
// thread's messages (the window skips the drain while nothing waits and the last one
// is recent), which keeps the windows painted and lets a press of Cancel raise the
// request that the jobs ask about between files (ConfirmCancel). A bar that starts a
// new count and work between two units drain only when the last drain is a while
// ago: a draining move follows soon, and every look into the queue is a call to the
// window system, which on a run of small files costs more than their own work.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace dialogs {

// One file of a run as the progress window shows it.
struct ShownFile {
    const wchar_t* stage = L"";  // the caption before the counter, e.g. "暗号処理中..."
    std::wstring folder;         // drive and folder, its trailing backslash kept
    std::wstring name;           // name and extension
    int64_t size = 0;            // bytes
    int32_t counter = 0;         // n of "[ n / total ]"
    int32_t total = 0;
};

class RunProgress {
public:
    virtual ~RunProgress() = default;

    // The lines "パス：<folder>", "ファイル：<name>", "サイズ：<size, digits grouped>"
    // and "[ n / total ]", and the caption "<stage> [ n / total ]".
    virtual void ShowFile(const ShownFile& file) = 0;
    // A stage of the run that is no file of the count: `stage` on the first line,
    // `detail` and `more` on the two lines below it, the counter line empty.
    virtual void ShowStage(const std::wstring& stage, const std::wstring& detail, const std::wstring& more) = 0;
    // Shows the window when it is hidden (it is made hidden and shown by the first file).
    virtual void Reveal() = 0;

    // The bar, as BarSteps drives it: its bounds, a move that drains the messages
    // (the previous position returned), a drain without a move.
    virtual void SetBounds(int lower, int upper) = 0;
    virtual int MoveTo(int position) = 0;
    virtual void DrainMessages() = 0;
    // A move and a drain that drain only when the last drain is a while ago, without
    // asking whether anything waits (the start of a count, work between two units).
    virtual void PlaceAt(int position) = 0;
    virtual void DrainIfOverdue() = 0;
    // Puts every change of the lines and the bar on the screen now (the window paces
    // its painting otherwise).
    virtual void PaintNow() = 0;

    // True once Cancel was pressed and the request was neither confirmed nor withdrawn.
    virtual bool CancelRequested() const = 0;
    // Clears the request and gives the Cancel button back (a job starts afresh, or
    // the user answered No).
    virtual void WithdrawCancel() = 0;
    // Lets the Cancel button take presses, or not (while a run is undone).
    virtual void EnableCancel(bool enable) = 0;

    // Before each file: when Cancel was pressed, the window is painted as it is now
    // and the question "処理を中止します。\nよろしいですか？" (Yes/No, `caption`,
    // owned by `owner`) is asked. True for Yes: the request stays raised, the job
    // stops and logs why. False when nothing was pressed or for No, which withdraws
    // the request.
    bool ConfirmCancel(HWND owner, const wchar_t* caption);
};

}  // namespace dialogs
