// When the progress dialog's drain of the thread's messages is worth its cost.
//
// A run of small files moves the bar several times per file, and every move offered
// to drain the messages. Under the platform's window system an empty look into the
// queue costs more than the work of a small file, while asking whether anything
// waits at all is cheap. The gate says a drain is due when anything waits in the
// queue (input, a posted or sent message, a paint, a timer), so that a press of
// Cancel is still handled at the very next move that asks, or when kQuietInterval
// has passed since the last drain, so that whatever the queue status does not tell
// still gets its turn.
//
// Even the cheap question is a call to the window system, and a small file moves the
// bar several times within microseconds. A drain offered where a draining move soon
// follows (a bar that starts a new count, work between two units) asks only the
// clock: it is due once kQuietInterval has passed since the last drain.
#pragma once

#include <cstdint>

namespace dialogs {

class DrainGate {
public:
    // Milliseconds on any steady clock; tests replace it.
    using Clock = uint64_t (*)();
    // True when the calling thread's queue holds a message of any kind.
    using QueueProbe = bool (*)();

    // The longest time between two drains while nothing is seen waiting.
    static constexpr uint64_t kQuietInterval = 15;

    // True when a drain is due now. A due drain is taken to happen at once: the
    // interval counts from this call.
    bool Due();
    // True when a drain is due by the clock alone: at the first offer and once
    // kQuietInterval has passed since the last drain. The queue is not asked. A due
    // drain is taken to happen at once.
    bool Overdue();

    Clock m_clock = &SystemMilliseconds;
    QueueProbe m_probe = &AnythingQueued;

    static uint64_t SystemMilliseconds();
    static bool AnythingQueued();

private:
    // Due, asking the queue only when `askQueue`.
    bool Decide(bool askQueue);

    bool m_drainedOnce = false;
    uint64_t m_lastDrain = 0;
};

}  // namespace dialogs
