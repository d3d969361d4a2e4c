// Moving one stored file's content from the container to its output. A file of more
// than one chunk goes through two threads: this one reads ahead and deciphers, a
// writer thread writes behind it, through a few chunk buffers (memory stays the same
// whatever the size); a smaller file is copied on this thread alone.
#pragma once

#include <cstdint>
#include <string>

#include "smk/container_reader.h"
#include "smk/platform.h"
#include "smk/progress_line.h"

namespace smk {

enum class CopyResult { Done, Damaged, WriteFailed, Interrupted };

// Copies the content of the file the reader stands at (`size` bytes) into `output`.
// Damaged: the container could not be read (the reason in `problem`); WriteFailed:
// the output could not be written (the reason in `error`). Either way, and when
// interrupted, nothing is written any more when it returns.
CopyResult CopyContent(ContainerReader& reader, int64_t size, OutputFile& output, ProgressLine& progress,
                       std::string& problem, std::string& error);

}  // namespace smk
