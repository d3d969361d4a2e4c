#include "os/keep_awake.h"

#include "os/platform_seams.h"

namespace os {

namespace {

// The state belongs to the thread that set it; runs live on the window's thread and
// may nest (an encryption inside a run that also decrypts), so only the outermost
// one tells the system.
thread_local int t_depth = 0;

}  // namespace

KeepAwake::KeepAwake()
{
    if (t_depth++ == 0) thePlatformCalls.setExecutionState(kRunKeepsSystemAwake);
}

KeepAwake::~KeepAwake()
{
    if (--t_depth == 0) thePlatformCalls.setExecutionState(kSystemMaySleep);
}

bool IsKeptAwake()
{
    return t_depth > 0;
}

}  // namespace os
