// One run for files opened together: the first start of a user's session becomes the
// receiver, a later start hands its paths over (waiting for the receiver's answer, not
// for a fixed time), a receiver that stopped accepting refuses them, and after it the
// next start can become a receiver itself. The hand-overs come from other threads, as
// from other processes, while this thread pumps its messages.
#include "os/single_instance.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kBase[] = L"VornakelTest.SingleInstance";

// Pumps this thread's messages until `pending` is ready, and returns its value.
os::HandOver PumpUntilAnswered(std::future<os::HandOver>& pending)
{
    while (pending.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    return pending.get();
}

std::future<os::HandOver> HandOverLater(std::vector<std::wstring> paths)
{
    return std::async(std::launch::async, [paths] { return os::HandOverPaths(kBase, paths, 10000); });
}

}  // namespace

TEST(SingleInstance, NameIsForThisSessionAndUser)
{
    const std::wstring name = os::SessionObjectName(kBase);
    EXPECT_EQ(name.rfind(std::wstring(L"Local\\") + kBase + L".S-1-", 0), 0u) << testing::PrintToString(name);
}

TEST(SingleInstance, FirstReceivesTheLaterOnesPathsUntilItStops)
{
    std::unique_ptr<os::PathReceiver> receiver = os::PathReceiver::TryBecome(kBase);
    ASSERT_NE(receiver, nullptr);
    EXPECT_EQ(os::PathReceiver::TryBecome(kBase), nullptr) << "only one receiver";
    int told = 0;
    receiver->SetOnReceived([&] { ++told; });

    std::future<os::HandOver> first = HandOverLater({L"C:\\a\\x.smk"});
    EXPECT_EQ(PumpUntilAnswered(first), os::HandOver::Taken);
    std::future<os::HandOver> second = HandOverLater({L"D:\\b\\y.smk", L"D:\\b\\日本語.smk"});
    EXPECT_EQ(PumpUntilAnswered(second), os::HandOver::Taken);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(receiver->TakeReceived(),
              (std::vector<std::wstring>{L"C:\\a\\x.smk", L"D:\\b\\y.smk", L"D:\\b\\日本語.smk"}));
    EXPECT_TRUE(receiver->TakeReceived().empty());

    // Stopped: a later start runs on its own, and may become the receiver itself.
    receiver->StopAccepting();
    EXPECT_FALSE(receiver->Accepting());
    std::future<os::HandOver> late = HandOverLater({L"C:\\a\\z.smk"});
    EXPECT_EQ(PumpUntilAnswered(late), os::HandOver::NoReceiver);
    EXPECT_TRUE(receiver->TakeReceived().empty());
    EXPECT_NE(os::PathReceiver::TryBecome(kBase), nullptr);
}

TEST(SingleInstance, WithoutAReceiverNothingIsHandedOver)
{
    EXPECT_EQ(os::HandOverPaths(kBase, {L"C:\\a\\x.smk"}, 1000), os::HandOver::NoReceiver);
    {
        std::unique_ptr<os::PathReceiver> receiver = os::PathReceiver::TryBecome(kBase);
        ASSERT_NE(receiver, nullptr);
    }
    // The receiver ended: its name went with it.
    EXPECT_EQ(os::HandOverPaths(kBase, {L"C:\\a\\x.smk"}, 1000), os::HandOver::NoReceiver);
    EXPECT_EQ(os::HandOverPaths(kBase, {}, 1000), os::HandOver::NoReceiver);
}

TEST(SingleInstance, AMessageOfAnotherKindIsRefused)
{
    std::unique_ptr<os::PathReceiver> receiver = os::PathReceiver::TryBecome(kBase);
    ASSERT_NE(receiver, nullptr);
    HWND window = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, os::SessionObjectName(kBase).c_str());
    ASSERT_NE(window, nullptr);
    const wchar_t unterminated[] = {L'C', L':', L'\\', L'x'};
    const wchar_t terminated[] = L"C:\\x.smk";
    struct Case {
        const char* what;
        ULONG_PTR tag;
        const void* data;
        DWORD bytes;
    } cases[] = {
        {"another tag", 1, terminated, sizeof terminated},
        {"no terminator", 0x564B5031, unterminated, sizeof unterminated},
        {"half a character", 0x564B5031, terminated, 3},
        {"nothing", 0x564B5031, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COPYDATASTRUCT data{c.tag, c.bytes, const_cast<void*>(c.data)};
        EXPECT_EQ(SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), FALSE);
    }
    EXPECT_TRUE(receiver->TakeReceived().empty());
}
