#include "dialogs/drain_gate.h"

#include <windows.h>

namespace dialogs {

uint64_t DrainGate::SystemMilliseconds()
{
    return GetTickCount64();
}

// The high word of the status tells the kinds of message in the queue now; the
// call also takes in the window system's pending events, so a click that has not
// reached the queue yet counts as well.
bool DrainGate::AnythingQueued()
{
    return HIWORD(GetQueueStatus(QS_ALLINPUT)) != 0;
}

bool DrainGate::Due()
{
    return Decide(true);
}

bool DrainGate::Overdue()
{
    return Decide(false);
}

bool DrainGate::Decide(bool askQueue)
{
    const uint64_t now = m_clock();
    const bool quietTooLong = !m_drainedOnce || now - m_lastDrain >= kQuietInterval;
    if (!quietTooLong && !(askQueue && m_probe())) return false;
    m_drainedOnce = true;
    m_lastDrain = now;
    return true;
}

}  // namespace dialogs
