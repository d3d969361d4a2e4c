#include "encrypt/output_sizes.h"

#include <algorithm>

#include "cipher/record_codec.h"
#include "state/input_entry.h"

namespace encrypt {

int64_t StoredEntryBytes(const state::InputEntry& entry)
{
    const cipher::EntryHeader& header = entry.Header;
    const int64_t content = !entry.IsFolder && header.Stat.Size > 0 ? header.Stat.Size : 0;
    return static_cast<int64_t>(cipher::kEntryHeaderBytes) + header.PathBytes + header.BaseBytes + content;
}

int64_t LargestOutputBytes(const state::InputEntry* entries, int fileCount, int folderCount, bool gathered)
{
    const int64_t header = static_cast<int64_t>(cipher::kContainerHeaderBytes);
    int64_t total = header;
    int64_t largest = 0;
    for (int i = 0; i < fileCount; ++i) {
        const state::InputEntry& entry = entries[i];
        if (entry.IsFolder || entry.IsContainer) continue;
        const int64_t bytes = StoredEntryBytes(entry);
        total += bytes;
        largest = std::max(largest, header + bytes);
    }
    if (!gathered) return largest;
    for (int i = fileCount; i < fileCount + folderCount; ++i) {
        if (entries[i].IsFolder) total += StoredEntryBytes(entries[i]);
    }
    return total;
}

int64_t TotalOutputBytes(const state::InputEntry* entries, int fileCount, int folderCount, bool gathered)
{
    if (gathered) return LargestOutputBytes(entries, fileCount, folderCount, true);
    const int64_t header = static_cast<int64_t>(cipher::kContainerHeaderBytes);
    int64_t total = 0;
    for (int i = 0; i < fileCount; ++i) {
        const state::InputEntry& entry = entries[i];
        if (entry.IsFolder || entry.IsContainer) continue;
        total += header + StoredEntryBytes(entry);
    }
    return total;
}

}  // namespace encrypt
