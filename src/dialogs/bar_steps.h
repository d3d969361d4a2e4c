// Steps of the progress bar for a count of units (content chunks, folder entries,
// containers to delete). The bar keeps its bounds as 16-bit values, so a count
// above 65,535 is shown in steps of several units: the bar then still runs from
// empty to full, and every unit still drains the window messages, so Cancel and
// painting keep working. The bar shows the units done: it is full once the last unit
// is done (or Finish is called), and stays full when a caller steps more often than
// it counted. The start of the count and a pass drain only when the last drain is a
// while ago (RunProgress::PlaceAt): a unit's draining step follows soon, and a small
// file would otherwise ask the window system three times whether anything waits.
// Without a progress window every call does nothing.
#pragma once

#include <cstdint>

namespace dialogs {

class RunProgress;

class BarSteps {
public:
    // The largest upper bound the bar holds.
    static constexpr uint64_t kMaxBarBound = 65535;

    // Sets the bounds 0 and the number of steps (at least 1) and places the bar at 0.
    BarSteps(RunProgress* progress, uint64_t units);

    // One unit done: a move to the step reached when it changes, and only the
    // draining of the messages when it does not (several units per step, or the
    // bar full already).
    void Step();
    // Work that is no unit of the count (an entry header before the content): the
    // messages are drained when the last drain is a while ago, the bar stays.
    void Pass();
    // The work is done: the bar is moved to full if it is not there yet (an empty
    // file counts one unit but has no content chunk to step for). Drains the
    // messages only when the bar moves.
    void Finish();

    // Units per bar step: 1 for a count that fits the bar.
    uint64_t UnitsPerStep() const { return m_unitsPerStep; }
    // The bar's upper bound.
    int Upper() const { return m_upper; }
    // The bar position once `done` units are done (counted up, so that the last
    // unit fills the bar).
    int PositionAfter(uint64_t done) const;

private:
    RunProgress* m_progress;
    uint64_t m_unitsPerStep = 1;
    int m_upper = 1;
    uint64_t m_done = 0;
    int m_position = 0;
};

}  // namespace dialogs
