#include "dialogs/message_box.h"

#include "framework/message_box_placement.h"
#include "os/platform_seams.h"

namespace dialogs {

int ShowMessage(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)
{
    // Over a visible owner, or in the middle of the screen instead of beside the
    // minimized main window.
    MessageBoxPlacement placement;
    return os::thePlatformCalls.messageBox(owner, text, caption, type);
}

}  // namespace dialogs
