// Message boxes of the system place themselves relative to their owner, which in this
// program is mostly the minimized main window: the box would open in a corner of the
// screen. While a MessageBoxPlacement lives, the first dialog window the thread
// creates (the message box) is centred like the framework's own dialogs
// (CWnd::CenterWindow) when it is first activated.
#pragma once

#include <windows.h>

class MessageBoxPlacement {
public:
    // Installs a CBT hook on the calling thread only.
    MessageBoxPlacement();
    // Removes the hook; an outer placement on the same thread is in effect again.
    ~MessageBoxPlacement();
    MessageBoxPlacement(const MessageBoxPlacement&) = delete;
    MessageBoxPlacement& operator=(const MessageBoxPlacement&) = delete;

private:
    static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam);

    HHOOK m_hook = nullptr;
    HWND m_box = nullptr;  // the dialog window created under this placement
    bool m_placed = false;
    MessageBoxPlacement* m_outer = nullptr;
};
