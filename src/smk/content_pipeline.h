// Moving one stored file's content from the container to its output: read and
// deciphered chunk by chunk by the reader, written by the output.
#pragma once

#include <string>

#include "smk/container_reader.h"
#include "smk/platform.h"
#include "smk/progress_line.h"

namespace smk {

enum class CopyResult { Done, Damaged, WriteFailed, Interrupted };

// Copies the content of the file the reader stands at into `output`. Damaged: the
// container could not be read (the reason in `problem`); WriteFailed: the output
// could not be written (the reason in `error`).
CopyResult CopyContent(ContainerReader& reader, OutputFile& output, ProgressLine& progress, std::string& problem,
                       std::string& error);

}  // namespace smk
