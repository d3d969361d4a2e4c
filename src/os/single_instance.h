// One run for files opened together. Explorer starts one process per file when
// several files of a type are opened at once (select them, Enter), 100 to 300 ms
// apart. The first of them becomes the receiver: it takes over the paths of the
// processes started after it, which then end at once, until it stops accepting (its
// first key dialog is answered). A process that comes later finds no receiver, or one
// that refuses, and runs on its own.
//
// The objects are named for the user and the session: a named mutex
// "Local\<base>.<user SID>" (the "Local" namespace belongs to the session) decides who
// is first and is held while the receiver makes its window; the receiver is a
// message-only window whose title is that name, and the paths travel in WM_COPYDATA,
// which the receiver answers TRUE when it took them. Everything waits on events, not
// on a fixed time; the time limits only guard against a receiver that hangs.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace os {

// "Local\<base>.<SID of the process's user>"; the base alone after "Local\" when the
// user cannot be told.
std::wstring SessionObjectName(const wchar_t* base);

class PathReceiver {
public:
    // The receiver for `base`, or null when another process (or object) of this user
    // and session is already the receiver, or the window cannot be made.
    static std::unique_ptr<PathReceiver> TryBecome(const wchar_t* base);
    ~PathReceiver();
    PathReceiver(const PathReceiver&) = delete;
    PathReceiver& operator=(const PathReceiver&) = delete;

    // From now on handed paths are refused (their process runs on its own); the
    // window and the name go, so that a later process can become a receiver itself.
    void StopAccepting();
    bool Accepting() const { return m_window != nullptr; }

    // The paths received since the last call, in the order they came.
    std::vector<std::wstring> TakeReceived();

    // Called on the receiver's thread after paths were taken (they wait in
    // TakeReceived).
    void SetOnReceived(std::function<void()> onReceived) { m_onReceived = std::move(onReceived); }

private:
    PathReceiver() = default;
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool Receive(const COPYDATASTRUCT& data);

    HANDLE m_mutex = nullptr;
    HWND m_window = nullptr;
    std::vector<std::wstring> m_received;
    std::function<void()> m_onReceived;
};

enum class HandOver {
    Taken,       // the receiver took the paths: this process may end
    NoReceiver,  // none accepts them: this process runs them itself
};

// Hands `paths` to the receiver for `base`, if one accepts them. Waits until a
// receiver that is still making its window has made it, and until the receiver has
// answered (it answers from its message loop; at most `answerLimit` milliseconds).
HandOver HandOverPaths(const wchar_t* base, const std::vector<std::wstring>& paths, DWORD answerLimit = 60000);

}  // namespace os
