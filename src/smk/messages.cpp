/*
 * Writes each message as one prefixed line on standard error, clearing the progress line first.
 */
#include "smk/messages.h"

#include "smk/platform.h"
#include "smk/progress_line.h"

namespace smk {

void Tell(const std::string& line)
{
    ProgressLine::ClearShown();
    WriteStandardError("smk: " + line + "\n");
}

}  // namespace smk
