// How many bytes a run will write into its largest file, known before the run
// starts from the entry table: a destination whose file system limits the size of
// one file is refused by it before the first byte is written.
#pragma once

#include <cstdint>

namespace state {
struct InputEntry;
}

namespace encrypt {

// The bytes of one entry as a container stores it: its 69-byte entry header, its
// path and base strings and, for a file, its content.
int64_t StoredEntryBytes(const state::InputEntry& entry);

// The size of one container whose records (entries, names, content) take
// `recordBytes`: ".smk" adds its 49-byte header; the sealed format adds its 80-byte
// header, its 16 bytes of facts and a 16-byte tag per 64 KiB chunk of the stream.
int64_t ContainerBytes(int64_t recordBytes, bool sealed);

// `sealed`: the run makes sealed containers (ContainerBytes).
// The size of the largest file the run writes. Gathered: the one container, its
// header and every plain file entry (of the first `fileCount` entries) and every
// folder entry (the `folderCount` entries after them). Single-file: the largest
// container of one plain file, header and entry. Containers given as input are
// passed over. Sizes are those the scan found; a source that grows meanwhile adds
// to it.
int64_t LargestOutputBytes(const state::InputEntry* entries, int fileCount, int folderCount, bool gathered,
                           bool sealed);

// The bytes the whole run writes to its destination volume. Gathered: the one
// container, as LargestOutputBytes gives it. Single-file: every plain file's
// container, header and entry, summed. Each output is written whole under a
// temporary name before it takes its final name, so the sum is what must be free.
int64_t TotalOutputBytes(const state::InputEntry* entries, int fileCount, int folderCount, bool gathered, bool sealed);

}  // namespace encrypt
