// What the progress window shows while a run works on one file.
#pragma once

#include <cstdint>
#include <string>

#include "dialogs/bar_steps.h"
#include "dialogs/run_progress.h"

namespace dialogs {

// The bar set for a file's content chunks (an empty file counts one) at position 0.
BarSteps FileBarSteps(RunProgress* progress, int64_t size);

// The encryption run's order: the lines and caption of `file` (RunProgress::ShowFile),
// then the bar for its chunks, then the window shown. The returned steps advance the
// bar. Without a progress window only the steps are made.
BarSteps ShowFileProgress(RunProgress* progress, const ShownFile& file);

// The size as decimal digits grouped by thousands: 1048576 gives "1,048,576".
std::wstring GroupedSize(int64_t size);

}  // namespace dialogs
