// When the progress dialog's drain of the thread's messages is worth its cost.
//
// A run of small files moves the bar several times per file, and every move offered
// to drain the messages. Under the platform's window system an empty look into the
// queue costs more than the work of a small file, while asking whether anything
// waits at all is cheap. The gate says a drain is due when anything waits in the
// queue (input, a posted or sent message, a paint, a timer), so that a press of
// Cancel is still handled at the very next move, or when kQuietInterval has passed
// since the last drain, so that whatever the queue status does not tell still gets
// its turn.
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

    Clock m_clock = &SystemMilliseconds;
    QueueProbe m_probe = &AnythingQueued;

    static uint64_t SystemMilliseconds();
    static bool AnythingQueued();

private:
    bool m_drainedOnce = false;
    uint64_t m_lastDrain = 0;
};

}  // namespace dialogs
