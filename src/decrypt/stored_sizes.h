// The sizes a container's file records state, read before anything is restored,
// so that a destination that cannot hold the largest of them is refused at once.
#pragma once

#include <cstdint>

#include "decrypt/container_reading.h"

namespace decrypt {

// The largest content size among the file records of `container` (its path, format,
// kind, file count and size; its key proven). The format's reader reads the records
// through a handle of their own (a sealed container's chunks verified as they are
// read), so the reading position of `container` does not
// move; only entry headers are read, and strings and content are skipped. A record
// that cannot be read or fails the entry header check ends the look: the restoring
// reports it when it gets there. 0 when no record could be read.
int64_t LargestStoredFile(const ContainerReading& container);

// The sum of the content sizes of the same records, read the same way: the bytes a
// restore of the whole container writes.
int64_t TotalStoredBytes(const ContainerReading& container);

}  // namespace decrypt
