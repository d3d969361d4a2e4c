#include "dialogs/files/platform_seams.h"

#include "framework/message_box_placement.h"

namespace files {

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

int ShowMessage(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)
{
    // Over a visible owner, or in the middle of the screen instead of beside the
    // minimized main window.
    MessageBoxPlacement placement;
    return thePlatformCalls.messageBox(owner, text, caption, type);
}

void EndProcess(UINT exitCode)
{
    thePlatformCalls.endProcess(exitCode);
}

}  // namespace files
