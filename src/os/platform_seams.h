// The few platform calls whose failure or effect a test cannot bring about on a real
// machine without harm: the OS version query, the start-up allocations, message
// boxes (shown through dialogs/message_box.h), the end of the process, the reason
// a window gives the system for holding up the end of the session, the free space
// of a volume and the request that the system stay awake. The program calls them through this table; a
// test replaces entries while a PlatformGuard is alive, which puts the previous
// calls back when it ends.
//
//     os::PlatformGuard platform;
//     platform.Calls().messageBox = [](HWND, LPCWSTR, LPCWSTR, UINT) { return IDOK; };
//     ...                                  // every message box reaches the replacement
#pragma once

#include <windows.h>

namespace os {

struct PlatformCalls {
    BOOL(WINAPI* getVersion)(OSVERSIONINFOW* info);
    HGLOBAL(WINAPI* globalAlloc)(UINT flags, SIZE_T bytes);
    int(WINAPI* messageBox)(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
    // Never returns in the program. A test's replacement returns, and the caller then
    // returns as if the process had ended.
    void (*endProcess)(UINT exitCode);
    // ShutdownBlockReasonCreate and ShutdownBlockReasonDestroy of user32, looked up
    // when first called (a system without them: FALSE, error 120).
    BOOL(WINAPI* blockShutdown)(HWND window, LPCWSTR reason);
    BOOL(WINAPI* unblockShutdown)(HWND window);
    // GetDiskFreeSpaceExW: the free bytes of a folder's volume, a test sets the
    // figures a run is checked against.
    BOOL(WINAPI* diskFreeSpace)
    (LPCWSTR folder, PULARGE_INTEGER freeForCaller, PULARGE_INTEGER total, PULARGE_INTEGER freeOnVolume);
    // SetThreadExecutionState: whether the system may sleep while a run writes.
    EXECUTION_STATE(WINAPI* setExecutionState)(EXECUTION_STATE state);
};

// The calls in effect.
extern PlatformCalls thePlatformCalls;

// The calls of the real platform.
PlatformCalls DefaultPlatformCalls();

// Ends the process through the table.
void EndProcess(UINT exitCode);

// Keeps the calls in effect when it is made, lets the holder replace entries through
// Calls(), and puts the kept calls back when it ends, so a test that stops early
// leaves no replacement behind.
class PlatformGuard {
public:
    PlatformGuard() : m_previous(thePlatformCalls) {}
    ~PlatformGuard() { thePlatformCalls = m_previous; }
    PlatformGuard(const PlatformGuard&) = delete;
    PlatformGuard& operator=(const PlatformGuard&) = delete;

    // The table in effect, for replacing entries.
    PlatformCalls& Calls() { return thePlatformCalls; }

private:
    PlatformCalls m_previous;
};

}  // namespace os
