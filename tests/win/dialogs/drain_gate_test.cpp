// The drain gate: a drain is due when anything waits in the queue or the quiet
// interval has passed since the last drain, and the first offer always drains; a
// drain offered by the clock alone never asks the queue.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "dialogs/drain_gate.h"

namespace {

uint64_t s_now = 0;
bool s_queued = false;
int s_probes = 0;

uint64_t FakeNow()
{
    return s_now;
}

bool FakeProbe()
{
    ++s_probes;
    return s_queued;
}

class DrainGateTest : public testing::Test {
protected:
    void SetUp() override
    {
        s_now = 5000;
        s_queued = false;
        s_probes = 0;
        m_gate.m_clock = &FakeNow;
        m_gate.m_probe = &FakeProbe;
    }

    dialogs::DrainGate m_gate;
};

}  // namespace

TEST_F(DrainGateTest, FirstOfferDrainsWhateverTheQueueHolds)
{
    EXPECT_TRUE(m_gate.Due());
}

// Each row: milliseconds after the last drain, whether the queue holds anything, and
// whether a drain is due.
TEST_F(DrainGateTest, DueWhenSomethingWaitsOrTheQuietIntervalHasPassed)
{
    const uint64_t interval = dialogs::DrainGate::kQuietInterval;
    struct Row {
        uint64_t after;
        bool queued;
        bool due;
    };
    const Row rows[] = {
        {0, false, false},       {1, false, false},           {interval - 1, false, false},
        {interval, false, true}, {interval * 4, false, true}, {0, true, true},
        {1, true, true},         {interval - 1, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "after " << row.after << " ms, queued " << row.queued);
        ASSERT_TRUE(m_gate.Due());  // the last drain, now
        s_now += row.after;
        s_queued = row.queued;
        EXPECT_EQ(m_gate.Due(), row.due);
        s_queued = false;
        s_now += interval;  // the next row starts with a due drain
    }
}

// Offers that were not due do not move the start of the interval: the drain comes
// one interval after the last real drain, however often the bar moved meanwhile.
TEST_F(DrainGateTest, OffersThatAreNotDueDoNotPutTheNextDrainOff)
{
    ASSERT_TRUE(m_gate.Due());
    for (uint64_t step = 1; step < dialogs::DrainGate::kQuietInterval; ++step) {
        s_now += 1;
        EXPECT_FALSE(m_gate.Due()) << step;
    }
    s_now += 1;
    EXPECT_TRUE(m_gate.Due());
    // Right after it, the queue is asked again.
    const int probesBefore = s_probes;
    EXPECT_FALSE(m_gate.Due());
    EXPECT_EQ(s_probes, probesBefore + 1);
}

// Each row: milliseconds after the last drain, whether the queue holds anything, and
// whether a drain by the clock alone is due. The queue is never asked.
TEST_F(DrainGateTest, OverdueAsksOnlyTheClock)
{
    const uint64_t interval = dialogs::DrainGate::kQuietInterval;
    struct Row {
        uint64_t after;
        bool queued;
        bool due;
    };
    const Row rows[] = {
        {0, false, false},       {0, true, false},       {interval - 1, true, false},
        {interval, false, true}, {interval, true, true}, {interval * 4, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "after " << row.after << " ms, queued " << row.queued);
        ASSERT_TRUE(m_gate.Due());  // the last drain, now
        const int probesBefore = s_probes;
        s_now += row.after;
        s_queued = row.queued;
        EXPECT_EQ(m_gate.Overdue(), row.due);
        EXPECT_EQ(s_probes, probesBefore);
        s_queued = false;
        s_now += interval;  // the next row starts with a due drain
    }
}

// The first offer drains whatever kind it is, and a drain by the clock alone starts
// the interval for both kinds of offer.
TEST_F(DrainGateTest, OverdueDrainsAtTheFirstOfferAndRestartsTheInterval)
{
    EXPECT_TRUE(m_gate.Overdue());
    s_now += dialogs::DrainGate::kQuietInterval - 1;
    EXPECT_FALSE(m_gate.Overdue());
    EXPECT_FALSE(m_gate.Due());
    s_now += 1;
    EXPECT_TRUE(m_gate.Overdue());
    s_now += dialogs::DrainGate::kQuietInterval - 1;
    EXPECT_FALSE(m_gate.Due()) << "the interval counts from the drain by the clock";
    EXPECT_EQ(s_probes, 2);
}

// The real probe sees a message posted to the thread, and nothing once it is taken.
TEST(DrainGateProbe, SeesAPostedMessageUntilItIsTaken)
{
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    EXPECT_FALSE(dialogs::DrainGate::AnythingQueued());
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_APP + 3, 0, 0));
    EXPECT_TRUE(dialogs::DrainGate::AnythingQueued());
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_APP + 3, WM_APP + 3, PM_REMOVE));
    EXPECT_FALSE(dialogs::DrainGate::AnythingQueued());
}
