/*
 * Maps a count of work units onto a progress bar whose bound stays within kMaxBarBound. Each bar
 * step covers unitsPerStep_ units, rounded up. Step moves the bar only when that rounded position
 * changes, and otherwise just drains messages.
 */
#include "encrypt/bar_steps.h"

#include "dialogs/progress_dlg.h"

namespace vk {

BarSteps::BarSteps(CProgressDlg* dialog, uint64_t units) : dialog_(dialog)
{
    // Zero becomes one so the bar gets a nonzero range and unitsPerStep_ is at least 1.
    if (units == 0) units = 1;
    unitsPerStep_ = (units + kMaxBarBound - 1) / kMaxBarBound;
    upper_ = PositionAfter(units);
    if (dialog_ == nullptr) return;
    dialog_->SetBounds(0, upper_);
    dialog_->MoveTo(0);
}

int BarSteps::PositionAfter(uint64_t done) const
{
    return static_cast<int>((done + unitsPerStep_ - 1) / unitsPerStep_);
}

void BarSteps::Step()
{
    ++done_;
    if (dialog_ == nullptr) return;
    if (unitsPerStep_ == 1) {
        dialog_->Advance();
        return;
    }
    const int reached = PositionAfter(done_);
    if (reached != position_) {
        position_ = reached;
        dialog_->MoveTo(reached);
    } else {
        dialog_->DrainMessages();
    }
}

}  // namespace vk
