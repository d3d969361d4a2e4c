// What the progress dialog shows while a stored file is restored.
#pragma once

#include <cstdint>
#include <string>

#include "dialogs/bar_steps.h"

class CProgressDlg;

namespace decrypt {

// Sets the bar for the file's chunks (an empty file counts one) at position 0, shows
// the dialog, and sets the lines: "パス：" with the drive and folder of `outputPath`
// (its backslash kept), "ファイル：" with its name and extension, "サイズ：" with the
// size's digits grouped, the counter "[ n / total ]", and the caption
// "復号処理中... [ n / total ]". The returned steps advance the bar.
dialogs::BarSteps ShowRestoreProgress(CProgressDlg* dialog, const std::wstring& outputPath, int64_t size, int32_t counter,
                                 int32_t total);

// The counter of the current file and the number of files of the run, as the
// dialog shows them: EntriesDone + PlainFileCount + 1 and
// ContainerEntryTotal + PlainFileCount. The counts of containers come from their
// headers, so the sums wrap instead of overflowing.
int32_t CurrentFileNumber();
int32_t RunFileTotal();

}  // namespace decrypt
