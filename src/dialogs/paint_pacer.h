// Paces the painting of a window whose controls change far more often than a screen
// can show, such as the progress dialog during a run of many small files.
//
// Under the platform's window system every text set on a static control or on a
// caption is painted at once, and every move of a progress bar repaints it at once.
// The pacer holds those paints back: a held window keeps the latest text it was given
// (and answers every question about its text with it, so the program reads what it
// will show), and a held bar keeps its state but defers its painting. What changed is
// shown together, at most once per kPaintInterval, by ShowIfDue (called at every move
// of the bar), by a timer that catches changes made while nothing moves the bar, and
// at once by ShowNow. Texts that did not change are never set again.
//
// A state that its owner keeps by itself and gives to a window only when it is shown
// (the progress dialog keeps its bar's range and position, because every message to
// the bar control costs calls to the window system even while its painting is held)
// is announced with NoteDeferredChange and handed over by the deferred apply at the
// next showing.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dialogs {

class PaintPacer {
public:
    // Milliseconds on any steady clock; tests replace it.
    using Clock = uint64_t (*)();
    // At most about 30 showings per second.
    static constexpr uint64_t kPaintInterval = 33;

    PaintPacer() = default;
    ~PaintPacer();
    PaintPacer(const PaintPacer&) = delete;
    PaintPacer& operator=(const PaintPacer&) = delete;

    // From now on holds the texts of `textWindows` and the paints of `paintedWindows`
    // (windows of this thread). The first text window carries the pacer's timer.
    void Hold(const std::vector<HWND>& textWindows, const std::vector<HWND>& paintedWindows);
    // Shows what is held and stops holding; windows that are gone are skipped.
    void Release();

    // Shows what changed when the last showing is kPaintInterval or more ago.
    void ShowIfDue();
    // Shows what changed now, painted before it returns.
    void ShowNow();
    // True while a change waits to be shown.
    bool HasHeldChanges() const;

    // What a showing calls first when a deferred change waits; it gives the owner's
    // state to its windows, which paint it within the same showing.
    void SetDeferredApply(std::function<void()> apply);
    // The owner's deferred state changed: it is applied at the next showing.
    void NoteDeferredChange();

    Clock m_clock = &SystemMilliseconds;

    static uint64_t SystemMilliseconds();

private:
    struct HeldWindow {
        PaintPacer* pacer = nullptr;  // null once let go: messages pass through
        HWND window = nullptr;
        WNDPROC original = nullptr;
        bool holdsText = false;
        std::wstring text;         // latest text given; what the window will show
        bool textChanged = false;  // `text` differs from what the window shows
        bool paintHeld = false;    // a paint of the window was put off
    };

    static LRESULT CALLBACK HoldingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnHeldMessage(HeldWindow& held, UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
    void NoteChange();
    void Unhook(HeldWindow& held);

    // Every window of the process that a pacer replaced the procedure of, until the
    // window is destroyed; a window let go keeps its entry, because a procedure put
    // over ours later may still call ours.
    static std::vector<std::shared_ptr<HeldWindow>>& Registry();
    static std::shared_ptr<HeldWindow> Find(HWND window);

    std::vector<std::shared_ptr<HeldWindow>> m_windows;
    std::function<void()> m_deferredApply;
    bool m_deferredChanged = false;  // the owner's state waits for the next showing
    bool m_showing = false;          // our own showing passes through unheld
    bool m_timerSet = false;
    bool m_shownOnce = false;
    uint64_t m_lastShown = 0;
};

}  // namespace dialogs
