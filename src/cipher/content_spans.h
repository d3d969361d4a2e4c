// How a stored file's content is divided into separately enciphered spans. Every chunk
// restarts the key stream, so writer and reader must cut the content at the same places.
#pragma once

#include <cstdint>

namespace cipher {

// Content is enciphered in chunks of this many bytes; the last chunk holds the rest.
inline constexpr uint32_t kChunkSize = 1048576;

// Number of chunks of a content of `contentSize` bytes; an empty file has none.
uint64_t ChunkCount(uint64_t contentSize);

// Offset of chunk `chunkIndex` (counting from 0) in the content.
uint64_t ChunkOffset(uint64_t chunkIndex);

// Length of chunk `chunkIndex` of a content of `contentSize` bytes; 0 past the last chunk.
uint32_t ChunkLength(uint64_t contentSize, uint64_t chunkIndex);

// Length of the next chunk when `bytesStillDue` content bytes remain: min(kChunkSize, due).
uint32_t NextChunkLength(uint64_t bytesStillDue);

}  // namespace cipher
