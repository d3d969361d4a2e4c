#include "dialogs/bar_steps.h"

#include "dialogs/progress_dlg.h"

namespace dialogs {

BarSteps::BarSteps(CProgressDlg* dialog, uint64_t units) : m_dialog(dialog)
{
    if (units == 0) units = 1;
    m_unitsPerStep = (units + kMaxBarBound - 1) / kMaxBarBound;
    m_upper = PositionAfter(units);
    if (m_dialog == nullptr) return;
    m_dialog->SetBounds(0, m_upper);
    m_dialog->MoveTo(0);
}

int BarSteps::PositionAfter(uint64_t done) const
{
    return static_cast<int>((done + m_unitsPerStep - 1) / m_unitsPerStep);
}

void BarSteps::Step()
{
    ++m_done;
    if (m_dialog == nullptr) return;
    if (m_unitsPerStep == 1) {
        m_dialog->Advance();
        return;
    }
    const int reached = PositionAfter(m_done);
    if (reached != m_position) {
        m_position = reached;
        m_dialog->MoveTo(reached);
    } else {
        m_dialog->DrainMessages();
    }
}

}  // namespace dialogs
