#include "smk/content_pipeline.h"

#include "smk/chunk_buffer.h"

namespace smk {

CopyResult CopyContent(ContainerReader& reader, OutputFile& output, ProgressLine& progress, std::string& problem,
                       std::string& error)
{
    for (;;) {
        uint32_t length = 0;
        if (Interrupted()) return CopyResult::Interrupted;
        if (!reader.ReadChunk(ChunkBuffer(), length, problem)) return CopyResult::Damaged;
        if (length == 0) return CopyResult::Done;
        if (!output.Write(ChunkBuffer(), length, error)) return CopyResult::WriteFailed;
        progress.Advance(length);
    }
}

}  // namespace smk
