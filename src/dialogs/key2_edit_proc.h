// The window procedure that the key edit of the decryption-key dialog runs while it
// has the focus, and the two module slots it needs: the input-method context taken
// off the edit and the edit's own window procedure. These slots belong to the
// decryption-key dialog alone; the encryption-key dialog keeps a pair of its own.
#pragma once

#include <windows.h>

// Refuses pasting (WM_PASTE, which Ctrl+V produces) and the context menu
// (WM_CONTEXTMENU) by answering 1, and swallows the key-down of Shift+Insert, which
// some edit controls turn into a paste without sending WM_PASTE. Every other message
// goes to the kept window procedure.
LRESULT CALLBACK Key2EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);

// Focus gained: takes the input-method context off `edit` and keeps it, then puts
// Key2EditProc in place of the edit's window procedure and keeps that. An edit that
// already runs Key2EditProc is left as it is.
void TakeOverKey2Edit(HWND edit);

// Focus lost: gives the kept input-method context back to `edit` and puts the kept
// window procedure back, when `edit` runs Key2EditProc. Both slots are emptied.
void ReleaseKey2Edit(HWND edit);
