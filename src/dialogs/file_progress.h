// What the progress dialog shows while the encryption run works on one source.
#pragma once

#include <cstdint>

#include "dialogs/bar_steps.h"
#include "os/path_split.h"

class CProgressDlg;

namespace dialogs {

// Sets the four lines ("パス：", "ファイル：", "サイズ：" with the size's digits
// grouped, the counter "[ n / total ]") and the caption "暗号処理中... [ n / total ]",
// sets the bar for the file's chunks (an empty file counts one) at position 0 and
// shows the dialog. The returned steps advance the bar.
BarSteps ShowFileProgress(CProgressDlg* dialog, const os::PathParts& source, int64_t size, int counter, int total);

// The size as decimal digits grouped by thousands: 1048576 gives "1,048,576".
std::wstring GroupedSize(int64_t size);

}  // namespace dialogs
