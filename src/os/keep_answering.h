// Keeping the window's thread answering while a run holds it.
//
// The jobs run on the user-interface thread. A window whose thread takes no message
// for 5 s is shown as not responding, and Windows offers to end the program; a
// logoff's or an update's question to the window (WM_QUERYENDSESSION) waits for the
// answer as well. Between the steps of a run the progress dialog drains the messages;
// a single call that can block for long (the copy of a source another program holds,
// the file system's encryption, a read that first has to fetch the data from a
// server or a cloud) runs on a worker thread instead, while the window's thread
// drains its messages at least every kDrainInterval.
//
// Whoever owns the window's messages during a run registers how they are drained
// (a MessageDrain); a thread without one runs every call inline, as before.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace os {

// The longest gap between two drains while a call runs off the thread.
inline constexpr DWORD kDrainInterval = 100;

// Registers `drain` as the way the calling thread handles its queued messages, for
// the lifetime of this object; the registration it replaced comes back at its end.
class MessageDrain {
public:
    explicit MessageDrain(std::function<void()> drain);
    ~MessageDrain();
    MessageDrain(const MessageDrain&) = delete;
    MessageDrain& operator=(const MessageDrain&) = delete;

private:
    friend void RunAnsweringImpl(const std::function<void()>& call);
    friend void PauseAnswering(DWORD milliseconds);

    std::function<void()> m_drain;
    MessageDrain* m_previous;
    bool m_waiting = false;  // a call of this thread runs off it now
};

// Handles every queued message of the calling thread: translated and dispatched.
void DrainQueuedMessages();

// Runs `call` on a worker thread while the calling thread drains its messages at
// least every kDrainInterval, and returns when the call has ended, with the call's
// last error on the calling thread and an exception of the call thrown here. Inline
// when the thread has no drain registered, when it is already waiting for such a
// call (a message handler's call during the wait), or when no thread can be made.
void RunAnsweringImpl(const std::function<void()>& call);

template <class Call> auto RunAnswering(Call&& call) -> std::invoke_result_t<Call&>
{
    using Result = std::invoke_result_t<Call&>;
    if constexpr (std::is_void_v<Result>) {
        RunAnsweringImpl(std::function<void()>(std::ref(call)));
    } else {
        Result result{};
        RunAnsweringImpl([&] { result = call(); });
        return result;
    }
}

// Waits `milliseconds`, draining the messages meanwhile as RunAnswering does (a
// plain sleep on a thread without a drain).
void PauseAnswering(DWORD milliseconds);

// True when reading the file at `path`, whose attributes are `attributes`, may wait
// for long: its data lies on a network share or a mapped network drive, or a sync
// client or storage manager keeps it elsewhere until it is read (offline, recall on
// open or on data access). Such a file is read through ReadAnswering.
bool ReadsMayWait(const wchar_t* path, DWORD attributes);

}  // namespace os
