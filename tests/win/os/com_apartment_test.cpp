// The thread's apartment: entered once, kept, and never entered twice.
#include "os/com_apartment.h"

#include <windows.h>

#include <objbase.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Runs `work` on a thread of its own, which starts outside any apartment.
template <typename Work> void OnFreshThread(Work work)
{
    std::thread thread(work);
    thread.join();
}

// What entering a single-threaded apartment answers on the calling thread now; the
// reference it may take is given back, so the thread is left as it was.
HRESULT ApartmentAnswer()
{
    const HRESULT answer = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(answer)) CoUninitialize();
    return answer;
}

}  // namespace

TEST(ComApartment, EnteredOnceAndKeptAfterwards)
{
    OnFreshThread([] {
        EXPECT_EQ(ApartmentAnswer(), S_OK) << "a new thread starts outside any apartment";
        EXPECT_TRUE(os::ComReadyOnThisThread());
        EXPECT_TRUE(os::ComReadyOnThisThread());
        EXPECT_EQ(ApartmentAnswer(), S_FALSE) << "the apartment stays";
        // One reference was taken for both calls: giving it back leaves the thread
        // outside again.
        CoUninitialize();
        EXPECT_EQ(ApartmentAnswer(), S_OK);
    });
}

TEST(ComApartment, ThreadInAMultiThreadedApartmentIsReadyAsItIs)
{
    OnFreshThread([] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        EXPECT_TRUE(os::ComReadyOnThisThread());
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE) << "still the same apartment";
        CoUninitialize();
        CoUninitialize();
    });
}

TEST(ComApartment, EachThreadEntersItsOwn)
{
    OnFreshThread([] { EXPECT_TRUE(os::ComReadyOnThisThread()); });
    OnFreshThread([] {
        EXPECT_EQ(ApartmentAnswer(), S_OK) << "another thread's apartment is not this one's";
        EXPECT_TRUE(os::ComReadyOnThisThread());
        EXPECT_EQ(ApartmentAnswer(), S_FALSE);
    });
}
