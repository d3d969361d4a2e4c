/*
 * Finds and waits for the windows of the program under test, and describes them when a scenario
 * fails. TopLevelWindows runs EnumWindows and keeps the windows whose thread belongs to the given
 * process. FindTopLevelWindow tests a predicate against that list in z-order.
 * WaitForTopLevelWindow repeats that search every kPollInterval until a window matches, the
 * timeout passes, or the process exits. The class, caption, dialog and main-window variants only
 * supply predicates to these two. DescribeWindows walks each top-level window and all its
 * descendants, reading control texts with short timeouts so that a hung program cannot stall the
 * report.
 */
#include "window_finder.h"

#include "target_process.h"

#include <cwchar>

namespace e2e {

namespace {

// Carries the filter and the output vector through EnumWindows' single LPARAM; it lives on the
// caller's stack for the whole enumeration.
struct EnumState {
    DWORD processId;
    bool visibleOnly;
    std::vector<HWND>* windows;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM param)
{
    auto* state = reinterpret_cast<EnumState*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == state->processId && (!state->visibleOnly || IsWindowVisible(window))) {
        state->windows->push_back(window);
    }
    // Returning TRUE keeps EnumWindows going, so every top-level window of the desktop is checked.
    return TRUE;
}

// Reads a control's text without hanging on a program that does not answer.
std::wstring TextForDiagnostics(HWND window)
{
    DWORD_PTR length = 0;
    // With SMTO_ABORTIFHUNG the call gives up at once on a window seen as hung, and otherwise
    // after at most 500 ms. The returned length excludes the terminator, so the buffer gets one
    // more character.
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 500, &length)) return L"<no answer>";
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    // WM_GETTEXT's size counts the terminator and the copied count does not. For a length of 5 the
    // buffer holds 6, copied is 5, and the resize drops the trailing NUL.
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                             500, &copied)) {
        return L"<no answer>";
    }
    text.resize(copied);
    return text;
}

std::wstring StateOf(HWND window)
{
    std::wstring state;
    // Empty for a visible, restored, enabled window; each flag starts with a space so it can
    // follow the closing quote directly.
    if (!IsWindowVisible(window)) state += L" hidden";
    if (IsIconic(window)) state += L" minimized";
    if (!IsWindowEnabled(window)) state += L" disabled";
    return state;
}

std::wstring Hex(const void* value)
{
    wchar_t text[32];
    swprintf(text, 32, L"%p", value);
    return text;
}

std::wstring Hex(unsigned value)
{
    wchar_t text[16];
    // Control ids come in through a cast to unsigned, so an id of -1 shows as 0xffffffff.
    swprintf(text, 16, L"0x%x", value);
    return text;
}

std::wstring DescribeTopLevel(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    // If GetWindowRect fails, rect stays zero and the line reads "at (0,0) size 0x0". A rect of
    // (10,20)-(410,320) reads "at (10,20) size 400x300".
    return L"window " + Hex(window) + L" class \"" + ClassNameOf(window) + L"\" caption \"" + CaptionOf(window) +
           L"\"" + StateOf(window) + L" at (" + std::to_wstring(rect.left) + L"," + std::to_wstring(rect.top) +
           L") size " + std::to_wstring(rect.right - rect.left) + L"x" + std::to_wstring(rect.bottom - rect.top) +
           L" owner " + Hex(GetWindow(window, GW_OWNER)) + L"\n";
}

std::wstring DescribeControl(HWND control)
{
    // Caps each control's text so that a large edit control cannot flood the report.
    constexpr size_t kShownCharacters = 200;
    const int id = GetDlgCtrlID(control);
    return L"    control id " + std::to_wstring(id) + L" (" + Hex(static_cast<unsigned>(id)) + L") class \"" +
           ClassNameOf(control) + L"\"" + StateOf(control) + L" text \"" +
           TextForDiagnostics(control).substr(0, kShownCharacters) + L"\"\n";
}

}  // namespace

std::wstring ClassNameOf(HWND window)
{
    wchar_t name[256] = {};
    // Longer class names are cut to 255 characters; on failure the zeroed buffer yields an empty
    // name.
    GetClassNameW(window, name, 256);
    return name;
}

std::wstring CaptionOf(HWND window)
{
    // InternalGetWindowText reads the stored caption without sending WM_GETTEXT.
    wchar_t caption[1024] = {};
    // Longer captions are cut to 1023 characters.
    InternalGetWindowText(window, caption, 1024);
    return caption;
}

std::vector<HWND> TopLevelWindows(DWORD processId, bool visibleOnly)
{
    std::vector<HWND> windows;
    EnumState state{processId, visibleOnly, &windows};
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&state));
    return windows;
}

std::vector<HWND> DescendantWindows(HWND parent)
{
    std::vector<HWND> windows;
    // Depth first: each child is followed by all of its descendants before its next sibling;
    // recursion depth follows the nesting depth.
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        windows.push_back(child);
        for (HWND grandchild : DescendantWindows(child)) windows.push_back(grandchild);
    }
    return windows;
}

HWND FindTopLevelWindow(DWORD processId, const std::function<bool(HWND)>& matches)
{
    // visibleOnly defaults to true, so hidden windows never match here.
    for (HWND window : TopLevelWindows(processId)) {
        if (matches(window)) return window;
    }
    return nullptr;
}

HWND FindTopLevelWindow(DWORD processId, std::wstring_view className, std::optional<std::wstring_view> caption)
{
    return FindTopLevelWindow(processId, [&](HWND window) {
        // The caption is compared only when one is given, and then exactly and case-sensitively.
        return ClassNameOf(window) == className && (!caption || CaptionOf(window) == *caption);
    });
}

HWND WaitForTopLevelWindow(const TargetProcess& process, const std::function<bool(HWND)>& matches, Milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (HWND found = FindTopLevelWindow(process.Id(), matches)) return found;
        // A program that has ended opens no more windows: fail now, not at the limit.
        if (process.HasExited() || std::chrono::steady_clock::now() >= deadline) return nullptr;
        // The deadline is checked only after a failed search, so even a zero timeout gets one
        // search; each later poll enumerates the windows afresh.
        Sleep(static_cast<DWORD>(kPollInterval.count()));
    }
}

HWND WaitForWindow(const TargetProcess& process, std::wstring_view className, std::optional<std::wstring_view> caption,
                   Milliseconds timeout)
{
    return WaitForTopLevelWindow(
        process,
        [&](HWND window) { return ClassNameOf(window) == className && (!caption || CaptionOf(window) == *caption); },
        timeout);
}

HWND WaitForDialog(const TargetProcess& process, std::wstring_view caption, Milliseconds timeout)
{
    return WaitForWindow(process, kDialogClass, caption, timeout);
}

HWND WaitForDialogWithControl(const TargetProcess& process, int controlId, Milliseconds timeout)
{
    // GetDlgItem only looks at the dialog's direct children.
    return WaitForTopLevelWindow(
        process,
        [&](HWND window) { return ClassNameOf(window) == kDialogClass && GetDlgItem(window, controlId) != nullptr; },
        timeout);
}

namespace {

bool LooksLikeMainWindow(HWND window)
{
    // WS_CAPTION combines WS_BORDER and WS_DLGFRAME, so comparing with == requires both bits; a
    // window with only a border does not qualify.
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    return GetWindow(window, GW_OWNER) == nullptr && (style & WS_CAPTION) == WS_CAPTION &&
           ClassNameOf(window) != kDialogClass;
}

}  // namespace

HWND FindMainWindow(DWORD processId)
{
    return FindTopLevelWindow(processId, LooksLikeMainWindow);
}

HWND WaitForMainWindow(const TargetProcess& process, Milliseconds timeout)
{
    return WaitForTopLevelWindow(process, LooksLikeMainWindow, timeout);
}

bool WaitForWindowToClose(HWND window, Milliseconds timeout)
{
    // True as soon as the handle is no longer a window or the window is hidden; WaitUntil returns
    // the last probe value at the limit.
    return WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); }, timeout);
}

std::wstring DescribeWindows(DWORD processId)
{
    std::wstring text;
    const std::vector<HWND> windows = TopLevelWindows(processId);
    // TopLevelWindows uses its default and lists visible windows only, hence the wording.
    if (windows.empty()) return L"(no visible window)\n";
    for (HWND window : windows) {
        text += DescribeTopLevel(window);
        for (HWND control : DescendantWindows(window)) text += DescribeControl(control);
    }
    return text;
}

}  // namespace e2e
