// Helpers for tests that open real windows on the test's own thread: finding a
// dialog, acting on a modal dialog from inside its own message loop, and pumping
// messages until something has happened.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

#include "framework/win_app.h"

// The caption or text of a window, up to 1023 characters.
inline std::wstring WindowText(HWND window)
{
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return text;
}

// The window's class name.
inline std::wstring ClassName(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// A visible dialog (class "#32770") of this thread, optionally with `caption`.
inline HWND FindThreadDialog(const wchar_t* caption = nullptr)
{
    struct Search {
        const wchar_t* caption;
        HWND found;
    } search{caption, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            if (ClassName(hwnd) != L"#32770" || !IsWindowVisible(hwnd)) return TRUE;
            if (s->caption != nullptr && WindowText(hwnd) != s->caption) return TRUE;
            s->found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Runs `show` (which opens a modal dialog and returns its result) and, as soon as a
// dialog of this thread is visible, calls `act` with it from inside the dialog's own
// message loop. `act` must end the dialog. Returns what `show` returned; `acted` tells
// whether a dialog appeared at all.
inline INT_PTR RunModal(const std::function<INT_PTR()>& show, const std::function<void(HWND)>& act,
                        bool* acted = nullptr)
{
    static const std::function<void(HWND)>* pending = nullptr;
    static bool done = false;
    pending = &act;
    done = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
        if (done) return;
        HWND dialog = FindThreadDialog();
        if (dialog == nullptr) return;
        done = true;
        KillTimer(nullptr, id);
        (*pending)(dialog);
    });
    const INT_PTR result = show();
    KillTimer(nullptr, timer);
    if (acted != nullptr) *acted = done;
    pending = nullptr;
    return result;
}

// Dispatches this thread's messages until `finished` returns true or `timeout` ends.
inline bool PumpUntil(const std::function<bool()>& finished,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(5000))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!finished()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        MSG msg{};
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) continue;
            if (CWinApp::PreTranslate(&msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
    }
    return true;
}

// Removes a WM_QUIT that a destroyed main window left in the queue.
inline void DrainQuitMessage()
{
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
}

// Removes the WM_RUNJOBS (WM_USER + 3) that a start-up posted, so that the modal loops
// of a test do not start the run.
inline void DropRunMessage()
{
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE)) {}
}
