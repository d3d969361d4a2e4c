/*
 * Derives the chunk grid of a content from kChunkSize alone, so writer and reader cut at the same
 * places.
 */
#include "cipher/content_spans.h"

namespace cipher {

uint64_t ChunkCount(uint64_t contentSize)
{
    // Rounds up: 2,621,440 bytes give 2 full chunks plus 1 for the 524,288 left, 3 in all; 0 bytes
    // give 0.
    return contentSize / kChunkSize + (contentSize % kChunkSize != 0 ? 1 : 0);
}

uint64_t ChunkOffset(uint64_t chunkIndex)
{
    return chunkIndex * kChunkSize;
}

uint32_t ChunkLength(uint64_t contentSize, uint64_t chunkIndex)
{
    // Indexes past the end return 0 before the subtraction, which would otherwise wrap.
    if (chunkIndex >= ChunkCount(contentSize)) return 0;
    return NextChunkLength(contentSize - ChunkOffset(chunkIndex));
}

uint32_t NextChunkLength(uint64_t bytesStillDue)
{
    return bytesStillDue < kChunkSize ? uint32_t(bytesStillDue) : kChunkSize;
}

}  // namespace cipher
