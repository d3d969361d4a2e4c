#include "os/platform_seams.h"

namespace os {

namespace {

void ExitProcessNow(UINT exitCode)
{
    ExitProcess(exitCode);
}

// The user32 function `name` as a `Function`, or null where the system lacks it.
template <class Function> Function User32Function(const char* name)
{
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    FARPROC found = user32 != nullptr ? GetProcAddress(user32, name) : nullptr;
    // Through a plain pointer: the library's entry has the type its name promises.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(found));
}

BOOL WINAPI BlockShutdownWithReason(HWND window, LPCWSTR reason)
{
    using Create = BOOL(WINAPI*)(HWND, LPCWSTR);
    static const auto create = User32Function<Create>("ShutdownBlockReasonCreate");
    if (create != nullptr) return create(window, reason);
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}

BOOL WINAPI LiftShutdownBlock(HWND window)
{
    using Destroy = BOOL(WINAPI*)(HWND);
    static const auto destroy = User32Function<Destroy>("ShutdownBlockReasonDestroy");
    if (destroy != nullptr) return destroy(window);
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}

}  // namespace

PlatformCalls DefaultPlatformCalls()
{
    return {&GetVersionExW,           &GlobalAlloc,       &MessageBoxW,         &ExitProcessNow,
            &BlockShutdownWithReason, &LiftShutdownBlock, &GetDiskFreeSpaceExW, &SetThreadExecutionState};
}

PlatformCalls thePlatformCalls = DefaultPlatformCalls();

void EndProcess(UINT exitCode)
{
    thePlatformCalls.endProcess(exitCode);
}

}  // namespace os
