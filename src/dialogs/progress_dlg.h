// The progress dialog (template 102): the one modeless window of a run with a bar,
// a percentage, four text lines and a Cancel button. The jobs run on the
// user-interface thread, so every move of the bar offers to drain the thread's
// message queue; that keeps the windows painted and lets Cancel, Esc or the close box
// raise m_cancelRequested, which the jobs poll between files. The queue is drained
// when anything waits in it or a short while has passed since the last drain
// (DrainGate): an empty look into the queue costs more than a small file's work. The
// start of a count and the work between two units (PlaceAt, DrainIfOverdue) do not
// even ask whether anything waits: the next move does. Nothing but DestroyWindow
// ends the dialog. Its owner (the main window) is disabled while it exists.
//
// A run of many small files changes the texts and the bar hundreds of times a second;
// painting each change costs more than the file's own work. The caption, the text
// lines, the percentage and the bar are therefore painted at most about 30 times a
// second (PaintPacer): the program sets and reads them as always, the screen catches
// up at the next move of the bar after the interval, and PaintNow shows the last
// state at once. The bar's range, step and position are kept here and given to the
// bar control only when the dialog is shown: under the platform's window system every
// message to the control costs calls to the window system even when nothing is
// painted, which on a run of small files costs more than the files' own work.
//
// The bar never starts over: a move or a step beyond its upper bound leaves it full
// (the control itself would wrap a step past its end back to the start).
//
// A Cancel press is shown at once: the button greys and reads "中止待ち" until the
// job's question has been answered.
//
// The jobs reach the dialog only as the run's progress (dialogs::RunProgress); its
// controls are its own.
#pragma once

#include <optional>
#include <string>

#include "dialogs/drain_gate.h"
#include "dialogs/paint_pacer.h"
#include "dialogs/run_progress.h"
#include "framework/controls.h"
#include "framework/dialog.h"
#include "os/keep_answering.h"

class CProgressDlg : public CDialog, public dialogs::RunProgress {
public:
    // `captionId`: string-table number of the caption; 0 keeps the default 103
    // ("処理中．．．").
    explicit CProgressDlg(UINT captionId = 0);
    // Destroys a window that still exists as DestroyWindow does, owner enabled again.
    ~CProgressDlg() override;

    // Disables the owner (the safe owner of `parent`; the main window when `parent`
    // is null) if it is enabled, then creates the dialog from template 102. FALSE
    // when no window was made; the owner is then enabled again.
    BOOL OpenModeless(HWND parent);

    // Stores the bounds and gives them to the bar, which keeps each as a 16-bit
    // value (a position outside them moves inside); the percentage uses the full
    // values.
    void SetBounds(int lower, int upper) override;
    void SetIncrement(int step);
    // Sets the bar to `position` (kept within the bar's bounds), refreshes the
    // percentage with `position` and drains the messages. Returns the bar's previous
    // position.
    int MoveTo(int position) override;
    // Sets the bar to `position` and refreshes the percentage as MoveTo does, then
    // DrainIfOverdue.
    void PlaceAt(int position) override;
    // Steps the bar by its increment (it stops at its upper bound), refreshes the
    // percentage for the previous position plus m_increment and drains the
    // messages. Returns the bar's previous position.
    int Advance();
    // The bar's position as the next showing paints it.
    int BarPosition() const { return m_barState.position; }
    // Shows the changes of the texts and the bar when the last showing is a paint
    // interval ago, then, when the drain gate finds it due, handles every queued
    // message of the thread: the dialog's own keyboard navigation first, else
    // translate and dispatch. Returns when the queue is empty, or at once when nothing
    // waits and the last drain is recent.
    void DrainMessages() override;
    // Shows the changes when due as DrainMessages does, and handles the queued
    // messages only when the drain gate finds a drain overdue by the clock alone
    // (the queue is not asked).
    void DrainIfOverdue() override;
    // Paints every change of the texts and the bar now (end of a run, before a
    // question).
    void PaintNow() override;
    // Clears the cancel request and gives the Cancel button back its text and input
    // when a press had greyed it (the user answered "No", or a job starts afresh).
    void WithdrawCancel() override;
    // The lines 1005, 1008, 1009 and 1010 and the caption of one file (see
    // dialogs::RunProgress).
    void ShowFile(const dialogs::ShownFile& file) override;
    // Lines 1005, 1008 and 1009 as given, 1010 empty.
    void ShowStage(const std::wstring& stage, const std::wstring& detail, const std::wstring& more) override;
    // SW_SHOW when the dialog is hidden; showing a shown window again is work for nothing.
    void Reveal() override;
    // m_cancelRequested.
    bool CancelRequested() const override;
    // Enables or disables the Cancel button.
    void EnableCancel(bool enable) override;
    // Shows ((position - lower) * 100) / (upper - lower) in control 1004 as "%d%"
    // where any value other than exactly 100 is reduced to its remainder of 100
    // (150 shows 50%, -20 shows -20%). The text is written only when it changes.
    void RefreshPercent(int position);
    // Enables the owner again when this dialog disabled it.
    void RestoreOwner();
    // RestoreOwner, then the window's destruction.
    BOOL DestroyWindow() override;

    void DoDataExchange(CDataExchange* dx) override;
    // Bar range, step and position; caption from string m_captionId; the cancel
    // request cleared; lines 1005, 1008, 1009 and 1010 empty.
    BOOL OnInitDialog() override;
    // Enter never ends the dialog.
    void OnOK() override;
    // Cancel button, Esc and the close box: raise the request, stay open; the button
    // greys and reads "中止待ち" at once.
    void OnCancel() override;

    // 1 once Cancel was pressed; read through CancelRequested, cleared by WithdrawCancel.
    BOOL m_cancelRequested = FALSE;
    CButton m_cancelButton;  // 2
    CWnd m_counterLine;      // 1010, hidden: "[ %d / %d ]"
    CWnd m_sizeLine;         // 1009
    CWnd m_fileLine;         // 1008
    CWnd m_pathLine;         // 1005
    CProgressCtrl m_bar;     // 1003

    UINT m_captionId;
    int m_lower = 0;
    int m_upper = 100;
    int m_increment = 10;
    BOOL m_ownerDisabled = FALSE;

    // Paces the painting of the caption, the lines, the percentage and the bar.
    dialogs::PaintPacer m_pacer;
    // Says when a drain of the messages is worth its cost.
    dialogs::DrainGate m_drainGate;

private:
    // What the bar control holds: bounds cut to 16 bits as it keeps them.
    struct BarState {
        int lower = 0;
        int upper = 100;
        int step = 10;
        int position = 0;
    };

    // `position` within the bar's bounds.
    int WithinBar(int position) const;
    // The bar's state changed: the next showing gives it to the control.
    void NoteBarChange();
    // Gives the control what changed of the bar's state.
    void ApplyBar();
    // `position` kept for the next showing and the percentage refreshed.
    int SetPosition(int position);
    // Handles every queued message of the thread: the dialog's own keyboard
    // navigation first, else translate and dispatch.
    void DrainQueue();

    std::optional<os::MessageDrain> m_drain;  // this dialog drains the run's long calls
    BarState m_barState;                      // what the bar shows at the next showing
    BarState m_barShown;                      // what the control holds
    HWND m_percentText = nullptr;             // control 1004 of the current opening
    bool m_cancelShownPending = false;        // the button was greyed by a press
    std::wstring m_cancelText;                // its text before
};
