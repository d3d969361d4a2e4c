/*
 * Maps a count of units onto a progress bar of at most 65,535 steps, moving the bar only when a
 * new step is reached and otherwise just draining messages.
 */
#include "dialogs/bar_steps.h"

#include <algorithm>

#include "dialogs/run_progress.h"

namespace dialogs {

BarSteps::BarSteps(RunProgress* progress, uint64_t units) : m_progress(progress)
{
    if (units == 0) units = 1;
    // Rounded up so the steps stay within the bound: 100,000 units give 2 units per step and an
    // upper bound of 50,000.
    m_unitsPerStep = (units + kMaxBarBound - 1) / kMaxBarBound;
    m_upper = PositionAfter(units);
    if (m_progress == nullptr) return;
    m_progress->SetBounds(0, m_upper);
    m_progress->PlaceAt(0);
}

int BarSteps::PositionAfter(uint64_t done) const
{
    return static_cast<int>((done + m_unitsPerStep - 1) / m_unitsPerStep);
}

void BarSteps::Step()
{
    ++m_done;
    if (m_progress == nullptr) return;
    // Counted up to the bound at most: the bar never starts over.
    const int reached = PositionAfter(std::min<uint64_t>(m_done, static_cast<uint64_t>(m_upper) * m_unitsPerStep));
    if (reached != m_position) {
        m_position = reached;
        m_progress->MoveTo(reached);
    } else {
        m_progress->DrainMessages();
    }
}

void BarSteps::Pass()
{
    if (m_progress != nullptr) m_progress->DrainIfOverdue();
}

void BarSteps::Finish()
{
    // Skips the move when the last step already filled the bar.
    if (m_progress == nullptr || m_position == m_upper) return;
    m_position = m_upper;
    m_progress->MoveTo(m_upper);
}

}  // namespace dialogs
