/*
 * Holds back the text changes and repaints of a set of windows and shows them together at a paced
 * rate. Hold swaps each window's procedure for HoldingProc and records it in a process-wide
 * registry of HeldWindow entries. HoldingProc routes messages to the owning pacer's OnHeldMessage.
 * That method keeps a text window's text in its own copy and swallows other windows' WM_PAINT, and
 * either way it marks the window changed and arms a timer through NoteChange. ShowNow pushes the
 * held text and paints to the real windows; ShowIfDue, the timer and Release call it.
 */
#include "dialogs/paint_pacer.h"

#include <algorithm>
#include <cwchar>
#include <utility>

namespace dialogs {

namespace {

constexpr UINT_PTR kTimerId = 0x5650;

std::wstring WindowTextOf(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    // The extra character is room for the terminating null; the result is cut to what was copied,
    // so a failed copy gives an empty string.
    std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

}  // namespace

uint64_t PaintPacer::SystemMilliseconds()
{
    return GetTickCount64();
}

PaintPacer::~PaintPacer()
{
    // Unhooks without showing, so changes still held are dropped, unlike Release.
    for (auto& held : m_windows) Unhook(*held);
}

void PaintPacer::Hold(const std::vector<HWND>& textWindows, const std::vector<HWND>& paintedWindows)
{
    // Windows of an earlier opening are gone or let go.
    for (auto& held : m_windows) Unhook(*held);
    m_windows.clear();
    // Unhooking the first window has already killed a running timer.
    m_timerSet = false;
    // With m_shownOnce false, the first ShowIfDue of this opening shows at once.
    m_shownOnce = false;
    // The procedure is replaced directly, and the window found in a list of our own:
    // a lookup through window properties would cost a call to the window system on
    // every message.
    const auto hook = [this](HWND window, bool holdsText) {
        if (window == nullptr) return;
        if (const std::shared_ptr<HeldWindow> known = Find(window)) {
            // Let go earlier but still in the window's chain of procedures.
            if (known->pacer != nullptr) return;
            known->pacer = this;
            known->holdsText = holdsText;
            known->textChanged = false;
            known->paintHeld = false;
            if (holdsText) known->text = WindowTextOf(window);
            m_windows.push_back(known);
            return;
        }
        auto held = std::make_shared<HeldWindow>();
        held->pacer = this;
        held->window = window;
        held->holdsText = holdsText;
        if (holdsText) held->text = WindowTextOf(window);
        // Kept in the registry, because HoldingProc finds its entry by window handle.
        Registry().push_back(held);
        held->original = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PaintPacer::HoldingProc)));
        m_windows.push_back(std::move(held));
    };
    for (HWND window : textWindows) hook(window, true);
    for (HWND window : paintedWindows) hook(window, false);
}

void PaintPacer::Release()
{
    // Shows everything held before letting go, so no change is lost.
    ShowNow();
    for (auto& held : m_windows) Unhook(*held);
    m_windows.clear();
}

std::vector<std::shared_ptr<PaintPacer::HeldWindow>>& PaintPacer::Registry()
{
    static std::vector<std::shared_ptr<HeldWindow>> registry;
    return registry;
}

std::shared_ptr<PaintPacer::HeldWindow> PaintPacer::Find(HWND window)
{
    for (const auto& held : Registry()) {
        if (held->window == window) return held;
    }
    return nullptr;
}

void PaintPacer::Unhook(HeldWindow& held)
{
    if (held.window == nullptr || held.pacer == nullptr) return;
    // The timer lives on the first held window, so it dies with that window's hook.
    if (m_timerSet && &held == m_windows.front().get()) KillTimer(held.window, kTimerId);
    held.pacer = nullptr;
    // Our procedure is taken out where it is the window's current one; under a
    // procedure put over it later it stays and passes every message through.
    if (GetWindowLongPtrW(held.window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&PaintPacer::HoldingProc)) {
        SetWindowLongPtrW(held.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(held.original));
        auto& registry = Registry();
        // Otherwise the entry stays registered with a null pacer: HoldingProc still finds it and
        // passes messages on, and a later Hold reuses it.
        registry.erase(
            std::remove_if(registry.begin(), registry.end(), [&](const auto& entry) { return entry.get() == &held; }),
            registry.end());
    }
}

void PaintPacer::SetDeferredApply(std::function<void()> apply)
{
    m_deferredApply = std::move(apply);
}

void PaintPacer::NoteDeferredChange()
{
    m_deferredChanged = true;
    NoteChange();
}

bool PaintPacer::HasHeldChanges() const
{
    if (m_deferredChanged) return true;
    return std::any_of(m_windows.begin(), m_windows.end(), [](const auto& held) {
        return held->pacer != nullptr && (held->textChanged || held->paintHeld);
    });
}

void PaintPacer::ShowIfDue()
{
    if (!HasHeldChanges()) return;
    // After a showing at time t, a call before t + kPaintInterval returns and leaves the change to
    // the timer or a later call.
    if (m_shownOnce && m_clock() - m_lastShown < kPaintInterval) return;
    ShowNow();
}

void PaintPacer::ShowNow()
{
    if (m_timerSet) {
        if (!m_windows.empty() && m_windows.front()->pacer != nullptr) KillTimer(m_windows.front()->window, kTimerId);
        m_timerSet = false;
    }
    // While this is set, OnHeldMessage passes every message to the original procedure, so the
    // WM_SETTEXT and WM_PAINT sent below reach the real control instead of being held again.
    m_showing = true;
    const bool applyDeferred = m_deferredChanged && m_deferredApply;
    // Cleared before the apply runs, so a change noted during the apply stays for the next
    // showing.
    m_deferredChanged = false;
    if (applyDeferred) m_deferredApply();
    for (auto& held : m_windows) {
        if (held->pacer == nullptr) continue;
        // A window that the apply changed paints it now, not at a later showing.
        if (applyDeferred && !held->holdsText) UpdateWindow(held->window);
        if (held->textChanged) {
            held->textChanged = false;
            SendMessageW(held->window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(held->text.c_str()));
        }
        if (held->paintHeld) {
            held->paintHeld = false;
            // Invalidating the whole window and updating it at once paints it while m_showing
            // still lets WM_PAINT through.
            InvalidateRect(held->window, nullptr, TRUE);
            UpdateWindow(held->window);
        }
    }
    m_showing = false;
    m_shownOnce = true;
    m_lastShown = m_clock();
}

void PaintPacer::NoteChange()
{
    // Nothing may stay unshown for long, also when no bar move follows (a modal
    // question, the end of a job): the timer shows it from any message loop.
    if (m_timerSet || m_windows.empty() || m_windows.front()->pacer == nullptr) return;
    // The timer posts WM_TIMER to the first window, where OnHeldMessage picks it up; if SetTimer
    // fails, m_timerSet stays false and the next change tries again.
    m_timerSet = SetTimer(m_windows.front()->window, kTimerId, static_cast<UINT>(kPaintInterval), nullptr) != 0;
}

LRESULT CALLBACK PaintPacer::HoldingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const std::shared_ptr<HeldWindow> held = Find(window);
    if (held == nullptr) return DefWindowProcW(window, message, wParam, lParam);  // never expected
    if (held->pacer != nullptr) {
        bool handled = false;
        const LRESULT result = held->pacer->OnHeldMessage(*held, message, wParam, lParam, &handled);
        if (handled) return result;
    }
    const WNDPROC original = held->original;
    // The original procedure is put back before it handles WM_NCDESTROY, and the entry leaves the
    // registry afterwards; the local shared pointer keeps the entry alive until the return.
    if (message == WM_NCDESTROY) {
        held->pacer = nullptr;
        if (GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&PaintPacer::HoldingProc)) {
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        }
        const LRESULT result = CallWindowProcW(original, window, message, wParam, lParam);
        auto& registry = Registry();
        registry.erase(std::remove(registry.begin(), registry.end(), held), registry.end());
        // A null window makes a later Unhook by the pacer skip this entry.
        held->window = nullptr;
        return result;
    }
    return CallWindowProcW(original, window, message, wParam, lParam);
}

LRESULT PaintPacer::OnHeldMessage(HeldWindow& held, UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    if (m_showing) return 0;
    *handled = true;
    if (message == WM_TIMER && wParam == kTimerId && &held == m_windows.front().get()) {
        ShowNow();
        return 0;
    }
    if (held.holdsText) {
        switch (message) {
        case WM_SETTEXT: {
            const auto* text = reinterpret_cast<const wchar_t*>(lParam);
            const std::wstring given = text != nullptr ? text : L"";
            // An unchanged text notes nothing and so causes no repaint.
            if (given != held.text) {
                held.text = given;
                held.textChanged = true;
                NoteChange();
            }
            // The control keeps its old text until ShowNow; reads below are answered from the held
            // copy, so callers see the new text at once.
            return TRUE;
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(held.text.size());
        case WM_GETTEXT: {
            if (wParam == 0 || lParam == 0) return 0;
            // For a held text of 6 characters and a buffer of 4, this copies 3 characters, ends
            // them with a null and returns 3.
            const size_t copied = std::min<size_t>(held.text.size(), static_cast<size_t>(wParam) - 1);
            auto* out = reinterpret_cast<wchar_t*>(lParam);
            std::wmemcpy(out, held.text.data(), copied);
            out[copied] = L'\0';
            return static_cast<LRESULT>(copied);
        }
        default:
            break;
        }
    } else if (message == WM_PAINT) {
        // The window's state is already current; only its painting waits.
        ValidateRect(held.window, nullptr);
        held.paintHeld = true;
        NoteChange();
        return 0;
    }
    *handled = false;
    return 0;
}

}  // namespace dialogs
