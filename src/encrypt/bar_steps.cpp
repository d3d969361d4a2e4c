#include "encrypt/bar_steps.h"

#include "dialogs/progress_dlg.h"

namespace vk {

BarSteps::BarSteps(CProgressDlg* dialog, uint64_t units) : dialog_(dialog)
{
    if (units == 0) units = 1;
    unitsPerStep_ = (units + kMaxBarBound - 1) / kMaxBarBound;
    upper_ = static_cast<int>((units + unitsPerStep_ - 1) / unitsPerStep_);
    if (dialog_ == nullptr) return;
    dialog_->SetBounds(0, upper_);
    dialog_->MoveTo(0);
}

void BarSteps::Step()
{
    ++done_;
    if (dialog_ == nullptr) return;
    if (unitsPerStep_ == 1) {
        dialog_->Advance();
    } else {
        dialog_->MoveTo(static_cast<int>(done_ / unitsPerStep_));
    }
}

}  // namespace vk
