#include "os/keep_answering.h"

#include "os/stored_attributes.h"
#include "os/volume_root.h"

namespace os {

namespace {

// The drain of this thread, or null.
thread_local MessageDrain* t_drain = nullptr;

// Half the interval: a drain that itself takes a while still leaves the gap short.
constexpr DWORD kWaitSlice = kDrainInterval / 2;

// The attribute bits of data kept elsewhere until it is read.
constexpr DWORD kDataElsewhere = kAttrOffline | kAttrRecallOnOpen | kAttrRecallOnDataAccess;

struct OffThreadCall {
    const std::function<void()>* call;
    DWORD lastError = ERROR_SUCCESS;
    std::exception_ptr failure;
};

DWORD WINAPI RunOffThread(void* parameter)
{
    auto* work = static_cast<OffThreadCall*>(parameter);
    try {
        (*work->call)();
    } catch (...) {
        work->failure = std::current_exception();
    }
    work->lastError = GetLastError();
    return 0;
}

}  // namespace

MessageDrain::MessageDrain(std::function<void()> drain) : m_drain(std::move(drain)), m_previous(t_drain)
{
    t_drain = this;
}

MessageDrain::~MessageDrain()
{
    // Unlinked wherever it stands: two dialogs need not end in the order they began.
    for (MessageDrain** link = &t_drain; *link != nullptr; link = &(*link)->m_previous) {
        if (*link == this) {
            *link = m_previous;
            return;
        }
    }
}

void DrainQueuedMessages()
{
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void RunAnsweringImpl(const std::function<void()>& call)
{
    MessageDrain* drain = t_drain;
    if (drain == nullptr || drain->m_waiting) {
        call();
        return;
    }
    OffThreadCall work{&call, ERROR_SUCCESS, nullptr};
    HANDLE worker = CreateThread(nullptr, 0, &RunOffThread, &work, 0, nullptr);
    if (worker == nullptr) {
        call();
        return;
    }
    drain->m_waiting = true;
    // Every wake-up drains: a message arrived, or half the interval passed (the
    // progress dialog also paints what changed).
    while (MsgWaitForMultipleObjects(1, &worker, FALSE, kWaitSlice, QS_ALLINPUT) != WAIT_OBJECT_0) {
        drain->m_drain();
    }
    drain->m_waiting = false;
    CloseHandle(worker);
    if (work.failure) std::rethrow_exception(work.failure);
    SetLastError(work.lastError);
}

void PauseAnswering(DWORD milliseconds)
{
    MessageDrain* drain = t_drain;
    if (drain == nullptr || drain->m_waiting) {
        Sleep(milliseconds);
        return;
    }
    const ULONGLONG end = GetTickCount64() + milliseconds;
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
        const DWORD left = static_cast<DWORD>(end - now);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, left < kWaitSlice ? left : kWaitSlice, QS_ALLINPUT);
        drain->m_drain();
    }
}

bool ReadsMayWait(const wchar_t* path, DWORD attributes)
{
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kDataElsewhere) != 0) return true;
    const std::wstring root = LexicalRootOf(path);
    const bool extended = root.rfind(L"\\\\?\\", 0) == 0;
    if (extended ? root.rfind(L"\\\\?\\UNC\\", 0) == 0 : root.rfind(L"\\\\", 0) == 0) return true;
    // One run reads many files of one drive: the drive's kind is asked once.
    thread_local std::wstring s_root;
    thread_local bool s_remote = false;
    if (root != s_root) {
        s_root = root;
        s_remote = !root.empty() && GetDriveTypeW(root.c_str()) == DRIVE_REMOTE;
    }
    return s_remote;
}

}  // namespace os
