// The guard of a key edit: the window procedure that the focused key edit of either
// key dialog (encryption and decryption) runs while it has the focus, and the two
// module slots it needs: the input-method context taken off the edit and the edit's
// own window procedure. One key dialog is open at a time and only the focused edit
// is taken over, so one pair of slots serves every key edit.
#pragma once

#include <windows.h>
#include <imm.h>

namespace dialogs {

// Refuses pasting (WM_PASTE, which Ctrl+V produces) and the context menu
// (WM_CONTEXTMENU) by answering 1, and swallows the key-down of Shift+Insert, which
// some edit controls turn into a paste without sending WM_PASTE. Every other message
// goes to the kept window procedure.
LRESULT CALLBACK KeyEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);

// Focus gained: takes the input-method context off `edit` and keeps it (unless
// `keepInputMethod`: a passphrase of the sealed format may be typed in any script, so
// its edit keeps its input method), then puts KeyEditProc in place of the edit's window
// procedure and keeps that. An edit that already runs KeyEditProc is left as it is, so
// the kept procedure is never KeyEditProc itself.
void TakeOverKeyEdit(HWND edit, bool keepInputMethod = false);

// Focus lost: gives the kept input-method context back to `edit` (when one was taken)
// and puts the kept window procedure back, when `edit` runs KeyEditProc. Both slots are
// emptied.
void ReleaseKeyEdit(HWND edit);

}  // namespace dialogs
