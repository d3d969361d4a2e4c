// A call that blocks for long runs off the window's thread while that thread drains
// its messages, and nothing changes for a thread that registered no drain.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "os/file_fault_seam.h"
#include "os/file_services.h"
#include "os/keep_answering.h"
#include "scratch_folder.h"

using test_support::ScratchFolder;

namespace {

// How long the seam holds a call: long enough for many drains, and past the gap
// after which Windows would call a window without them unresponsive in a few steps.
constexpr DWORD kHold = 1500;
// What a quiet machine adds to the gap between drains: the wait wakes at most every
// half interval, and ticks come in steps of about 16 ms.
constexpr ULONGLONG kSchedulingMargin = 150;

// How late this machine wakes a waiting thread while a test runs: a thread that asks
// to sleep 10 ms again and again, and notes by how much the longest sleep overran.
// On two loaded cores under Wine a thread may wait its turn for a while; the bounds
// below add what this probe saw, so they follow the machine's own scheduling. The
// assertion stays about behaviour (the thread keeps draining through a held call,
// where without it the gap would be the whole call).
class SchedulingProbe {
public:
    SchedulingProbe()
    {
        m_thread = CreateThread(
            nullptr, 0,
            [](void* parameter) -> DWORD {
                auto* probe = static_cast<SchedulingProbe*>(parameter);
                while (!probe->m_stop) {
                    const ULONGLONG before = GetTickCount64();
                    Sleep(10);
                    const ULONGLONG overrun = GetTickCount64() - before;
                    if (overrun > 10 && overrun - 10 > probe->m_lateness) probe->m_lateness = overrun - 10;
                }
                return 0;
            },
            this, 0, nullptr);
    }
    ~SchedulingProbe() { Stop(); }

    // The longest overrun seen so far; stops the probe.
    ULONGLONG Lateness()
    {
        Stop();
        return m_lateness;
    }

private:
    void Stop()
    {
        if (m_thread == nullptr) return;
        m_stop = true;
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
    }

    HANDLE m_thread = nullptr;
    volatile bool m_stop = false;
    volatile ULONGLONG m_lateness = 0;
};

// The times at which the thread drained its messages.
struct DrainRecord {
    std::vector<ULONGLONG> times;

    ULONGLONG LongestGap(ULONGLONG start, ULONGLONG end) const
    {
        ULONGLONG longest = 0;
        ULONGLONG last = start;
        for (ULONGLONG time : times) {
            longest = std::max(longest, time - last);
            last = time;
        }
        return std::max(longest, end - last);
    }
};

struct HeldCall {
    const char* name;
    os::Op op;
    std::function<bool(const std::wstring& file, const std::wstring& copy)> call;
};

bool ReadSome(const std::wstring& file, const std::wstring&)
{
    os::FileHandle handle(os::OpenForReading(file.c_str()));
    char buffer[16] = {};
    DWORD moved = 0;
    return os::ReadAnswering(handle.Get(), buffer, sizeof buffer, &moved) && moved == 5;
}

const HeldCall kHeldCalls[] = {
    {"copy", os::Op::Copy,
     [](const std::wstring& file, const std::wstring& copy) {
         return os::CopyFileTo(file.c_str(), copy.c_str(), os::IfExists::Fail);
     }},
    {"encrypt", os::Op::Encrypt,
     [](const std::wstring& file, const std::wstring&) {
         os::EncryptInPlace(file.c_str());  // the result is the platform's; the hold is what counts
         return true;
     }},
    {"decrypt", os::Op::Decrypt,
     [](const std::wstring& file, const std::wstring&) {
         os::DecryptInPlace(file.c_str());
         return true;
     }},
    {"read", os::Op::Read, &ReadSome},
};

// A window of this thread, to which another thread sends a message during the hold.
class ThreadWindow {
public:
    ThreadWindow()
        : m_window(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr))
    {}
    ~ThreadWindow() { DestroyWindow(m_window); }
    ThreadWindow(const ThreadWindow&) = delete;
    ThreadWindow& operator=(const ThreadWindow&) = delete;
    HWND Get() const { return m_window; }

private:
    HWND m_window;
};

}  // namespace

TEST(KeepAnswering, HeldCallsLeaveTheThreadDrainingAtLeastEveryInterval)
{
    for (const HeldCall& held : kHeldCalls) {
        SCOPED_TRACE(held.name);
        ScratchFolder scratch;
        const std::wstring file = scratch.WriteFile(L"held.txt", "hello");
        DrainRecord record;
        const os::MessageDrain drain([&] {
            record.times.push_back(GetTickCount64());
            os::DrainQueuedMessages();
        });
        ThreadWindow window;
        ASSERT_NE(window.Get(), nullptr);
        os::FaultGuard guard;
        const size_t hold = guard.Add(os::Fault::Hold(held.op, kHold).ForPath(L"held.txt"));

        struct Ask {
            HWND window;
            bool answered = false;
        } ask{window.Get()};
        HANDLE asker = CreateThread(
            nullptr, 0,
            [](void* parameter) -> DWORD {
                auto* a = static_cast<Ask*>(parameter);
                Sleep(300);  // the call is held by now
                DWORD_PTR result = 0;
                a->answered = SendMessageTimeoutW(a->window, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &result) != 0;
                return 0;
            },
            &ask, 0, nullptr);
        ASSERT_NE(asker, nullptr);
        SchedulingProbe scheduling;
        const ULONGLONG start = GetTickCount64();
        const bool done = held.call(file, scratch / L"copy.txt");
        const ULONGLONG end = GetTickCount64();
        const ULONGLONG lateness = scheduling.Lateness();
        WaitForSingleObject(asker, INFINITE);
        CloseHandle(asker);

        EXPECT_TRUE(done);
        EXPECT_EQ(guard.TimesFired(hold), 1);
        EXPECT_GE(end - start, kHold - 20);  // the call was really held (tick granularity)
        EXPECT_TRUE(ask.answered) << "a message sent during the held call got no answer";
        EXPECT_GE(record.times.size(), kHold / (os::kDrainInterval + lateness));
        EXPECT_LT(record.LongestGap(start, end), os::kDrainInterval + kSchedulingMargin + 2 * lateness)
            << "the machine woke threads up to " << lateness << " ms late";
    }
}

TEST(KeepAnswering, ACallOffTheThreadBringsBackItsErrorAndItsResult)
{
    ScratchFolder scratch;
    const std::wstring file = scratch.WriteFile(L"a.txt", "a");
    const os::MessageDrain drain(&os::DrainQueuedMessages);
    os::FaultGuard guard;
    guard.Add(os::Fault::Fail(os::Op::Copy, ERROR_SHARING_VIOLATION));
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(os::CopyFileTo(file.c_str(), (scratch / L"b.txt").c_str(), os::IfExists::Fail));
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));

    const DWORD caller = GetCurrentThreadId();
    EXPECT_NE(os::RunAnswering([] { return GetCurrentThreadId(); }), caller);
    EXPECT_EQ(os::RunAnswering([] { return 42; }), 42);
}

TEST(KeepAnswering, WithoutADrainOrWhileWaitingCallsRunOnTheCallingThread)
{
    const DWORD caller = GetCurrentThreadId();
    EXPECT_EQ(os::RunAnswering([] { return GetCurrentThreadId(); }), caller);

    // A call made by a message handler while the thread waits runs inline: the thread
    // is already answering.
    DWORD nested = 0;
    bool inHandler = false;
    const os::MessageDrain drain([&] {
        if (inHandler || nested != 0) return;
        inHandler = true;
        nested = os::RunAnswering([] { return GetCurrentThreadId(); });
        inHandler = false;
    });
    os::RunAnswering([] { Sleep(200); });
    EXPECT_EQ(nested, caller);
}

TEST(KeepAnswering, APauseDrainsUntilItsEnd)
{
    std::vector<ULONGLONG> times;
    const os::MessageDrain drain([&] { times.push_back(GetTickCount64()); });
    SchedulingProbe scheduling;
    const ULONGLONG start = GetTickCount64();
    os::PauseAnswering(600);
    const ULONGLONG end = GetTickCount64();
    const ULONGLONG lateness = scheduling.Lateness();
    EXPECT_GE(end - start, 590u);
    ASSERT_FALSE(times.empty());
    DrainRecord record{times};
    EXPECT_LT(record.LongestGap(start, end), os::kDrainInterval + kSchedulingMargin + 2 * lateness)
        << "the machine woke threads up to " << lateness << " ms late";
}

TEST(KeepAnswering, ReadsWaitForDataKeptElsewhereOrOnTheNetwork)
{
    struct Case {
        const wchar_t* path;
        DWORD attributes;
        bool mayWait;
    };
    const Case cases[] = {
        {L"C:\\data\\a.txt", FILE_ATTRIBUTE_ARCHIVE, false},
        {L"C:\\data\\a.txt", FILE_ATTRIBUTE_ARCHIVE | 0x400000, true},  // recall on data access
        {L"C:\\data\\a.txt", 0x40000, true},                            // recall on open
        {L"C:\\data\\a.txt", FILE_ATTRIBUTE_OFFLINE, true},
        {L"C:\\data\\a.txt", INVALID_FILE_ATTRIBUTES, false},
        {L"\\\\server\\share\\a.txt", FILE_ATTRIBUTE_ARCHIVE, true},
        {L"\\\\?\\UNC\\server\\share\\a.txt", FILE_ATTRIBUTE_ARCHIVE, true},
        {L"\\\\?\\C:\\data\\a.txt", FILE_ATTRIBUTE_ARCHIVE, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(os::ReadsMayWait(c.path, c.attributes), c.mayWait) << testing::PrintToString(std::wstring(c.path));
    }
}
