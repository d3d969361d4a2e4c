#include "decrypt/stored_sizes.h"

#include <algorithm>

#include "decrypt/stored_record.h"
#include "state/job_state.h"

namespace decrypt {

namespace {

struct StoredFileSizes {
    int64_t largest = 0;
    int64_t total = 0;
};

StoredFileSizes ReadStoredFileSizes(const ContainerReading& container)
{
    StoredFileSizes sizes;
    os::FileHandle file(os::OpenForReading(container.path.c_str()));
    if (!file.IsOpen()) return sizes;
    ContainerFileSource source(file);
    cipher::ContainerReader reader(source, container.size, StoredNarrowToUtf16);
    if (!reader.PassProvenHeader(container.kind, container.fileCount, theJobState->CurrentKey)) return sizes;
    for (;;) {
        int64_t size = 0;
        const cipher::RecordVerdict verdict = reader.Records().NextFileSize(size);
        sizes.largest = std::max(sizes.largest, size);
        if (verdict != cipher::RecordVerdict::Record) return sizes;
        sizes.total += size;
    }
}

}  // namespace

int64_t LargestStoredFile(const ContainerReading& container)
{
    return ReadStoredFileSizes(container).largest;
}

int64_t TotalStoredBytes(const ContainerReading& container)
{
    return ReadStoredFileSizes(container).total;
}

}  // namespace decrypt
