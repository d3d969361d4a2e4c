// Holds a Wine session's desktop for a benchmark. Wine closes the desktop, and ends its
// desktop process, about a second after the last program with a window of the session
// has ended; the next program that makes a window starts that process again and waits
// for it. A benchmark that starts one program per timed run would time that start in
// every run, which a person's desktop never costs. This program makes one window,
// never shown, and waits for messages until the session ends (wineserver -k).
//
//     desktop_keeper.exe <ready file>
//
// The ready file is created once the window exists, so that the script that started
// the keeper knows when the desktop is held.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    if (__argc != 2) return 2;
    HWND window = CreateWindowExW(0, L"STATIC", L"desktop keeper", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) return 1;
    HANDLE ready = CreateFileW(__wargv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready == INVALID_HANDLE_VALUE) return 1;
    CloseHandle(ready);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
