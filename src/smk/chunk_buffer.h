// The one buffer through which all content moves, a chunk at a time: memory stays the
// same whatever the size of the files.
#pragma once

#include <cstdint>

namespace smk {

// A buffer of cipher::kChunkSize bytes, allocated on first use.
uint8_t* ChunkBuffer();

}  // namespace smk
