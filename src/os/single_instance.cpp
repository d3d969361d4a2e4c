/*
 * Lets the first process of a user and session claim a named mutex and a message-only window, and
 * lets later processes send it their paths in one WM_COPYDATA. TryBecome creates the mutex already
 * owned, makes the window, stores the receiver in its user data before swapping in WindowProc, and
 * only then releases the mutex. HandOverPaths opens the same mutex and waits on it so it never
 * looks for the window too early, then finds the window by class and title and sends the
 * null-separated list. Receive checks the tag and shape, appends the paths to m_received and calls
 * the callback. StopAccepting clears the user data, destroys the window and closes the mutex.
 */
#include "os/single_instance.h"

#include <sddl.h>

namespace os {

namespace {

constexpr wchar_t kReceiverClass[] = L"VornakelPathReceiver";
// WM_COPYDATA's tag for a list of paths, each ended by a null character.
constexpr ULONG_PTR kPathListTag = 0x564B5031;  // "VKP1"
// A receiver that holds its name longer than this while making its window is taken
// as hung.
constexpr DWORD kMakingLimit = 10000;

// Any failure (no token, a TOKEN_USER larger than the 256-byte buffer, a failed conversion) gives
// an empty string, which SessionObjectName then leaves out of the name.
std::wstring UserSidText()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return std::wstring();
    BYTE buffer[256] = {};
    DWORD got = 0;
    std::wstring text;
    if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &got)) {
        wchar_t* sid = nullptr;
        if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid)) {
            text = sid;
            LocalFree(sid);
        }
    }
    CloseHandle(token);
    return text;
}

// The class uses DefWindowProcW; WindowProc is set per window only once its user data holds the
// receiver. A class already registered in this process counts as success, so a later TryBecome
// after StopAccepting still works.
bool RegisterReceiverClass()
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kReceiverClass;
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Each path is followed by its own null: {"a","bc"} becomes a\0bc\0, five characters, and the
// final null is what Receive requires at the end.
std::wstring JoinedPaths(const std::vector<std::wstring>& paths)
{
    std::wstring joined;
    for (const std::wstring& path : paths) {
        joined += path;
        joined += L'\0';
    }
    return joined;
}

}  // namespace

std::wstring SessionObjectName(const wchar_t* base)
{
    const std::wstring sid = UserSidText();
    return std::wstring(L"Local\\") + base + (sid.empty() ? L"" : L"." + sid);
}

std::unique_ptr<PathReceiver> PathReceiver::TryBecome(const wchar_t* base)
{
    const std::wstring name = SessionObjectName(base);
    // Held from its creation until the window exists: a process that finds the name
    // waits for the window instead of looking too early.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, name.c_str());
    if (mutex == nullptr) return nullptr;
    // The name existed already, so another process holds or held it. CreateMutexW then hands back
    // the existing mutex without ownership, and this process closes its handle instead of becoming
    // the receiver.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return nullptr;
    }
    std::unique_ptr<PathReceiver> receiver(new PathReceiver);
    receiver->m_mutex = mutex;
    if (RegisterReceiverClass()) {
        receiver->m_window = CreateWindowExW(0, kReceiverClass, name.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                             GetModuleHandleW(nullptr), nullptr);
    }
    // The user data is set before the procedure is replaced, so a WM_COPYDATA reaching WindowProc
    // finds either the receiver or null.
    if (receiver->m_window != nullptr) {
        SetWindowLongPtrW(receiver->m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(receiver.get()));
        SetWindowLongPtrW(receiver->m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PathReceiver::WindowProc));
    }
    // Released whether or not the window was made, so that senders waiting in HandOverPaths wake
    // either way.
    ReleaseMutex(mutex);
    if (receiver->m_window == nullptr) return nullptr;  // the name goes with it
    return receiver;
}

PathReceiver::~PathReceiver()
{
    StopAccepting();
}

void PathReceiver::StopAccepting()
{
    if (m_window != nullptr) {
        // Cleared before the window is destroyed, so a message handled during destruction finds no
        // receiver and is refused.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_mutex != nullptr) {
        // Once no other handle to the mutex is open, the name is free and a later process's
        // CreateMutexW no longer reports ERROR_ALREADY_EXISTS.
        CloseHandle(m_mutex);
        m_mutex = nullptr;
    }
}

std::vector<std::wstring> PathReceiver::TakeReceived()
{
    std::vector<std::wstring> taken;
    // The swap leaves m_received empty, so each path is handed out at most once.
    taken.swap(m_received);
    return taken;
}

LRESULT CALLBACK PathReceiver::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Any other message goes to DefWindowProcW. The TRUE or FALSE returned here is the answer that
    // the sender's SendMessageTimeoutW reads.
    if (message == WM_COPYDATA) {
        auto* receiver = reinterpret_cast<PathReceiver*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        return receiver != nullptr && data != nullptr && receiver->Receive(*data) ? TRUE : FALSE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool PathReceiver::Receive(const COPYDATASTRUCT& data)
{
    // Only a whole list of this program's kind: a count of whole characters, the
    // last one ending the last path.
    if (m_window == nullptr || data.dwData != kPathListTag || data.lpData == nullptr || data.cbData == 0 ||
        data.cbData % sizeof(wchar_t) != 0) {
        return false;
    }
    const auto* text = static_cast<const wchar_t*>(data.lpData);
    const size_t length = data.cbData / sizeof(wchar_t);
    // Because the last character must be a null, the string constructions below never read past
    // the buffer.
    if (text[length - 1] != L'\0') return false;
    std::vector<std::wstring> paths;
    // Empty entries are skipped. For a\0\0b\0 (five characters), start goes 0, 2, 3, 5 and the
    // result is {a, b}.
    for (size_t start = 0; start < length;) {
        const std::wstring path(text + start);
        start += path.size() + 1;
        if (!path.empty()) paths.push_back(path);
    }
    // A list of nulls alone is refused, so the sender runs its paths itself.
    if (paths.empty()) return false;
    m_received.insert(m_received.end(), paths.begin(), paths.end());
    if (m_onReceived) m_onReceived();
    return true;
}

HandOver HandOverPaths(const wchar_t* base, const std::vector<std::wstring>& paths, DWORD answerLimit)
{
    if (paths.empty()) return HandOver::NoReceiver;
    const std::wstring name = SessionObjectName(base);
    // SYNCHRONIZE is enough to wait on the mutex; if no such mutex exists, this user and session
    // have no receiver.
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    if (mutex == nullptr) return HandOver::NoReceiver;
    // The receiver holds the name until its window exists (or it gave up).
    const DWORD waited = WaitForSingleObject(mutex, kMakingLimit);
    // A successful or abandoned wait leaves this process owning the mutex, so it is released at
    // once rather than blocking the receiver or a newcomer.
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) ReleaseMutex(mutex);
    CloseHandle(mutex);
    if (waited == WAIT_TIMEOUT || waited == WAIT_FAILED) return HandOver::NoReceiver;

    // Only message-only windows are searched, matched by class and by the session name as title.
    HWND receiver = FindWindowExW(HWND_MESSAGE, nullptr, kReceiverClass, name.c_str());
    if (receiver == nullptr) return HandOver::NoReceiver;
    const std::wstring joined = JoinedPaths(paths);
    COPYDATASTRUCT data{};
    data.dwData = kPathListTag;
    data.cbData = static_cast<DWORD>(joined.size() * sizeof(wchar_t));
    data.lpData = const_cast<wchar_t*>(joined.data());
    DWORD_PTR answer = FALSE;
    // SMTO_ABORTIFHUNG gives up at once on a hung receiver; otherwise the wait lasts up to
    // answerLimit ms. A timeout, a failure or a FALSE answer (stopped accepting, list refused) all
    // mean NoReceiver.
    const LRESULT sent = SendMessageTimeoutW(receiver, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                             SMTO_ABORTIFHUNG, answerLimit, &answer);
    return sent != 0 && answer == TRUE ? HandOver::Taken : HandOver::NoReceiver;
}

}  // namespace os
