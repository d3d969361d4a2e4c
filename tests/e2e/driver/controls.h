// Reads and works the controls of the program under test: texts, check boxes,
// buttons, typed characters and paste, and the state of its windows.
//
// Messages that wait for an answer use a time limit (kMessageTimeout); a program that
// does not answer in time makes the call throw std::runtime_error, so a read can never
// pass a check by returning an empty text. Button presses are posted instead: a press
// that opens or closes a modal dialog would otherwise hold the driver until that
// dialog ends.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace e2e {

// Sends a message and waits for the answer at most kMessageTimeout; throws
// std::runtime_error when the window does not answer in time.
LRESULT SendMessageWithLimit(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The control with this id in the dialog, or null.
HWND Control(HWND dialog, int id);

// The `index`-th window (counted from 0, depth first) below `parent` with this class,
// or null. For controls without a useful id, such as the edit inside a combo box.
HWND ChildByClass(HWND parent, std::wstring_view className, int index = 0);

std::wstring GetText(HWND window);                  // WM_GETTEXT
void SetText(HWND window, std::wstring_view text);  // WM_SETTEXT
std::wstring GetControlText(HWND dialog, int id);
void SetControlText(HWND dialog, int id, std::wstring_view text);

// BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
int GetCheckState(HWND button);
// Sets the state directly (BM_SETCHECK): the dialog is not told.
void SetCheckState(HWND button, int state);
// Clicks the check box when its state differs, as a person would; the dialog gets its
// BN_CLICKED notification before this returns.
void ClickToCheckState(HWND button, bool checked);

// Presses a button (posts BM_CLICK) and returns at once.
void ClickButton(HWND button);
void ClickButton(HWND dialog, int id);
// Posts WM_COMMAND with the id and BN_CLICKED to the dialog, as a press of that
// button would; works for buttons that are hidden or disabled too.
void SendCommand(HWND dialog, int id);

// Types the text into the window character by character (WM_CHAR), each one handled
// before the next is sent; edit limits and filters apply as for a person typing.
void TypeText(HWND window, std::wstring_view text);
// What Ctrl+V sends to an edit control: the character 0x16 (WM_CHAR), which the edit
// turns into a paste.
void SendCtrlV(HWND edit);
// The paste request itself (WM_PASTE).
void SendPaste(HWND edit);
// Posts a key press and release (WM_KEYDOWN, WM_KEYUP) with the virtual-key code.
// Posted keys pass through the dialog's message loop: VK_RETURN presses the default
// button, VK_ESCAPE cancels.
void PressKey(HWND window, UINT virtualKey);

// Puts Unicode text on the clipboard; false when the clipboard cannot be opened.
bool SetClipboardText(std::wstring_view text);

bool IsMinimized(HWND window);  // IsIconic
bool IsEnabled(HWND window);    // IsWindowEnabled
bool IsVisible(HWND window);    // IsWindowVisible

}  // namespace e2e
