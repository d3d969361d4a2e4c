#include "os/platform_seams.h"

namespace os {

namespace {

void ExitProcessNow(UINT exitCode)
{
    ExitProcess(exitCode);
}

}  // namespace

PlatformCalls DefaultPlatformCalls()
{
    return {&GetVersionExW, &GlobalAlloc, &MessageBoxW, &ExitProcessNow};
}

PlatformCalls thePlatformCalls = DefaultPlatformCalls();

void EndProcess(UINT exitCode)
{
    thePlatformCalls.endProcess(exitCode);
}

}  // namespace os
