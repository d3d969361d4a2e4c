// What the progress dialog shows while a stored file is restored.
#pragma once

#include <cstdint>
#include <string>

#include "dialogs/bar_steps.h"
#include "dialogs/run_progress.h"

namespace decrypt {

// Sets the bar for the file's chunks (an empty file counts one) at position 0, shows
// the window, and then shows the file (RunProgress::ShowFile): the drive and folder of
// `outputPath` (its backslash kept), its name and extension, the size, the counter,
// under the caption "復号処理中... [ n / total ]". The returned steps advance the bar.
dialogs::BarSteps ShowRestoreProgress(dialogs::RunProgress* progress, const std::wstring& outputPath, int64_t size,
                                      int32_t counter, int32_t total);

// The counter of the current file and the number of files of the run, as the
// dialog shows them: EntriesDone + PlainFileCount + 1 and
// ContainerEntryTotal + PlainFileCount. The counts of containers come from their
// headers, so the sums wrap instead of overflowing.
int32_t CurrentFileNumber();
int32_t RunFileTotal();

}  // namespace decrypt
