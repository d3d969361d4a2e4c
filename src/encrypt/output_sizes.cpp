/*
 * Estimates output sizes from the scan's entry table before anything is written. StoredEntryBytes
 * gives one entry's record. ContainerBytes wraps records in a container's header, and for the
 * sealed format adds its facts and chunk tags. LargestOutputBytes and TotalOutputBytes add these
 * up over the plain files, plus the folder entries when the run is gathered.
 */
#include "encrypt/output_sizes.h"

#include <algorithm>

#include "cipher/record_codec.h"
#include "cipher/sealed_header.h"
#include "cipher/sealed_records.h"
#include "state/input_entry.h"

namespace encrypt {

namespace {

// Every sealed chunk carries its 16-byte tag.
constexpr int64_t kSealedTagBytes = 16;

}  // namespace

int64_t StoredEntryBytes(const state::InputEntry& entry)
{
    const cipher::EntryHeader& header = entry.Header;
    // A folder, or a file whose recorded size is zero or negative, adds no content bytes.
    const int64_t content = !entry.IsFolder && header.Stat.Size > 0 ? header.Stat.Size : 0;
    return static_cast<int64_t>(cipher::kEntryHeaderBytes) + header.PathBytes + header.BaseBytes + content;
}

int64_t ContainerBytes(int64_t recordBytes, bool sealed)
{
    if (!sealed) return static_cast<int64_t>(cipher::kContainerHeaderBytes) + recordBytes;
    const int64_t stream = static_cast<int64_t>(cipher::kSealedFactsBytes) + recordBytes;
    const int64_t chunkBytes = cipher::SealedChunkBytes(cipher::kNewChunkExponent);
    // The chunk count is rounded up and is at least 1. A stream of chunkBytes + 1 bytes gives 2
    // chunks (32 tag bytes), and an empty stream still carries one tag.
    const int64_t chunks = std::max<int64_t>(1, (stream + chunkBytes - 1) / chunkBytes);
    return static_cast<int64_t>(cipher::kSealedHeaderBytes) + stream + chunks * kSealedTagBytes;
}

int64_t LargestOutputBytes(const state::InputEntry* entries, int fileCount, int folderCount, bool gathered, bool sealed)
{
    int64_t records = 0;
    int64_t largest = 0;
    for (int i = 0; i < fileCount; ++i) {
        const state::InputEntry& entry = entries[i];
        if (entry.IsFolder || entry.IsContainer) continue;
        const int64_t bytes = StoredEntryBytes(entry);
        records += bytes;
        // In a single-file run each plain file gets its own container, so the largest output is
        // the largest of these.
        largest = std::max(largest, ContainerBytes(bytes, sealed));
    }
    if (!gathered) return largest;
    // Folder entries follow the file entries in the table. Only those marked IsFolder are counted.
    for (int i = fileCount; i < fileCount + folderCount; ++i) {
        if (entries[i].IsFolder) records += StoredEntryBytes(entries[i]);
    }
    return ContainerBytes(records, sealed);
}

int64_t TotalOutputBytes(const state::InputEntry* entries, int fileCount, int folderCount, bool gathered, bool sealed)
{
    if (gathered) return LargestOutputBytes(entries, fileCount, folderCount, true, sealed);
    int64_t total = 0;
    for (int i = 0; i < fileCount; ++i) {
        const state::InputEntry& entry = entries[i];
        if (entry.IsFolder || entry.IsContainer) continue;
        total += ContainerBytes(StoredEntryBytes(entry), sealed);
    }
    return total;
}

}  // namespace encrypt
