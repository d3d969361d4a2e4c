#include "window_finder.h"

#include "target_process.h"

#include <cstdio>

namespace e2e {

namespace {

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
    return TRUE;
}

// Reads a control's text without hanging on a program that does not answer.
std::wstring TextForDiagnostics(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 500, &length)) return L"<no answer>";
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, 500, &copied)) {
        return L"<no answer>";
    }
    text.resize(copied);
    return text;
}

std::wstring StateOf(HWND window)
{
    std::wstring state;
    if (!IsWindowVisible(window)) state += L" hidden";
    if (IsIconic(window)) state += L" minimized";
    if (!IsWindowEnabled(window)) state += L" disabled";
    return state;
}

std::wstring Format(const wchar_t* format, auto... values)
{
    wchar_t line[512];
    swprintf(line, sizeof line / sizeof line[0], format, values...);
    return line;
}

}  // namespace

std::wstring ClassNameOf(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

std::wstring CaptionOf(HWND window)
{
    // InternalGetWindowText reads the stored caption without sending WM_GETTEXT.
    wchar_t caption[1024] = {};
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
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        windows.push_back(child);
        for (HWND grandchild : DescendantWindows(child)) windows.push_back(grandchild);
    }
    return windows;
}

HWND FindTopLevelWindow(DWORD processId, const std::function<bool(HWND)>& matches)
{
    for (HWND window : TopLevelWindows(processId)) {
        if (matches(window)) return window;
    }
    return nullptr;
}

HWND FindTopLevelWindow(DWORD processId, std::wstring_view className, std::optional<std::wstring_view> caption)
{
    return FindTopLevelWindow(processId, [&](HWND window) {
        return ClassNameOf(window) == className && (!caption || CaptionOf(window) == *caption);
    });
}

HWND WaitForTopLevelWindow(const TargetProcess& process, const std::function<bool(HWND)>& matches,
                           Milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (HWND found = FindTopLevelWindow(process.Id(), matches)) return found;
        // A program that has ended opens no more windows: fail now, not at the limit.
        if (process.HasExited() || std::chrono::steady_clock::now() >= deadline) return nullptr;
        Sleep(static_cast<DWORD>(kPollInterval.count()));
    }
}

HWND WaitForWindow(const TargetProcess& process, std::wstring_view className,
                   std::optional<std::wstring_view> caption, Milliseconds timeout)
{
    return WaitForTopLevelWindow(
        process,
        [&](HWND window) {
            return ClassNameOf(window) == className && (!caption || CaptionOf(window) == *caption);
        },
        timeout);
}

HWND WaitForDialog(const TargetProcess& process, std::wstring_view caption, Milliseconds timeout)
{
    return WaitForWindow(process, kDialogClass, caption, timeout);
}

HWND WaitForDialogWithControl(const TargetProcess& process, int controlId, Milliseconds timeout)
{
    return WaitForTopLevelWindow(
        process,
        [&](HWND window) { return ClassNameOf(window) == kDialogClass && GetDlgItem(window, controlId) != nullptr; },
        timeout);
}

namespace {

bool LooksLikeMainWindow(HWND window)
{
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
    return WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); }, timeout);
}

std::wstring DescribeWindows(DWORD processId)
{
    std::wstring text;
    const std::vector<HWND> windows = TopLevelWindows(processId);
    if (windows.empty()) return L"(no visible window)\n";
    for (HWND window : windows) {
        RECT rect{};
        GetWindowRect(window, &rect);
        text += Format(L"window %p class \"%ls\" caption \"%ls\"%ls at (%ld,%ld) size %ldx%ld owner %p\n",
                       static_cast<void*>(window), ClassNameOf(window).c_str(), CaptionOf(window).c_str(),
                       StateOf(window).c_str(), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                       static_cast<void*>(GetWindow(window, GW_OWNER)));
        for (HWND control : DescendantWindows(window)) {
            text += Format(L"    control id %d (0x%x) class \"%ls\"%ls text \"%ls\"\n", GetDlgCtrlID(control),
                           GetDlgCtrlID(control), ClassNameOf(control).c_str(), StateOf(control).c_str(),
                           TextForDiagnostics(control).substr(0, 200).c_str());
        }
    }
    return text;
}

}  // namespace e2e
