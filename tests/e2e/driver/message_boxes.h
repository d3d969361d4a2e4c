// Message boxes of the program under test: found by caption, read, identified by
// their icon, and answered with one of their buttons.
#pragma once

#include "waiting.h"

#include <windows.h>

#include <ostream>
#include <string>
#include <string_view>

namespace e2e {

class TargetProcess;

// Controls of a message box (MessageBoxW builds it from a dialog template).
inline constexpr int kMessageBoxTextId = 0xFFFF;
inline constexpr int kMessageBoxIconId = 0x0440;

// A dialog with this caption that has the message-box text control; null at the
// limit or when the process has ended.
HWND WaitForMessageBox(const TargetProcess& process, std::wstring_view caption, Milliseconds timeout = kWindowTimeout);

// The message text as shown, line breaks included.
std::wstring MessageBoxText(HWND messageBox);

// True when the box shows a button with this id (IDOK, IDCANCEL, IDYES, IDNO, IDRETRY, ...).
bool HasButton(HWND messageBox, int buttonId);

// Presses the button with this id; throws std::runtime_error when the box has none.
// Returns at once; wait for the box to go (WaitForWindowToClose) where it matters.
void AnswerMessageBox(HWND messageBox, int buttonId);

enum class MessageBoxIcon { None, Error, Warning, Question, Information, Unknown };
const char* ToString(MessageBoxIcon icon);
inline std::ostream& operator<<(std::ostream& out, MessageBoxIcon icon)
{
    return out << ToString(icon);
}

// Which of the system's standard icons the box shows: its icon area is taken from the
// screen and compared with each standard icon drawn on the same background.
// Unknown when none is close. The box must be visible and uncovered.
MessageBoxIcon IdentifyMessageBoxIcon(HWND messageBox);

}  // namespace e2e
