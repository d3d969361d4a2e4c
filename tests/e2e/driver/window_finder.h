// Finds the windows of the program under test: its top-level windows (main window,
// dialogs, message boxes) by class and caption, and the controls inside them.
#pragma once

#include "waiting.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

class TargetProcess;

inline constexpr std::wstring_view kDialogClass = L"#32770";

std::wstring ClassNameOf(HWND window);

// The caption as the window manager stores it. Reading it never waits for the
// program, so it works while the program is busy.
std::wstring CaptionOf(HWND window);

// The top-level windows that belong to the process, in z-order from the top; owned
// windows (dialogs, message boxes) are top-level windows too.
std::vector<HWND> TopLevelWindows(DWORD processId, bool visibleOnly = true);

// Every window below `parent` (children, their children, ...), depth first in
// z-order, the order in which a dialog template lists its controls.
std::vector<HWND> DescendantWindows(HWND parent);

// The first visible top-level window of the process with this class and, when one is
// given, exactly this caption; null when there is none.
HWND FindTopLevelWindow(DWORD processId, std::wstring_view className,
                        std::optional<std::wstring_view> caption = std::nullopt);

// The first visible top-level window of the process for which `matches` is true.
HWND FindTopLevelWindow(DWORD processId, const std::function<bool(HWND)>& matches);

// Polls until a matching visible top-level window exists. Gives up with null at the
// limit, or as soon as the process has ended.
HWND WaitForTopLevelWindow(const TargetProcess& process, const std::function<bool(HWND)>& matches,
                           Milliseconds timeout = kWindowTimeout);
HWND WaitForWindow(const TargetProcess& process, std::wstring_view className,
                   std::optional<std::wstring_view> caption = std::nullopt, Milliseconds timeout = kWindowTimeout);

// A dialog (class "#32770") with exactly this caption.
HWND WaitForDialog(const TargetProcess& process, std::wstring_view caption, Milliseconds timeout = kWindowTimeout);

// A dialog that holds a control with this id, whatever its caption (the common file
// dialogs are known by their controls; their captions depend on the language).
HWND WaitForDialogWithControl(const TargetProcess& process, int controlId, Milliseconds timeout = kWindowTimeout);

// The program's main window: visible, top-level, owned by no other window, with a
// caption bar, and not a dialog. Null when there is none.
HWND FindMainWindow(DWORD processId);
HWND WaitForMainWindow(const TargetProcess& process, Milliseconds timeout = kWindowTimeout);

// Waits until the window is gone or hidden; false at the limit.
bool WaitForWindowToClose(HWND window, Milliseconds timeout = kWindowTimeout);

// Diagnostic text: every visible top-level window of the process with its class,
// caption, state and position, and below it each control with id, class and text.
std::wstring DescribeWindows(DWORD processId);

}  // namespace e2e
