#include "smk/chunk_buffer.h"

#include <memory>

#include "cipher/content_spans.h"

namespace smk {

uint8_t* ChunkBuffer()
{
    static const std::unique_ptr<uint8_t[]> buffer(new uint8_t[cipher::kChunkSize]);
    return buffer.get();
}

}  // namespace smk
