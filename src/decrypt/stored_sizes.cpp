#include "decrypt/stored_sizes.h"

#include <algorithm>

#include "decrypt/stored_record.h"
#include "state/job_state.h"

namespace decrypt {

int64_t LargestStoredFile(const ContainerReading& container)
{
    os::FileHandle file(os::OpenForReading(container.path.c_str()));
    if (!file.IsOpen()) return 0;
    ContainerFileSource source(file);
    cipher::ContainerReader reader(source, container.size, StoredNarrowToUtf16);
    if (!reader.PassProvenHeader(container.kind, container.fileCount, theJobState->CurrentKey)) return 0;
    int64_t largest = 0;
    for (;;) {
        int64_t size = 0;
        const cipher::RecordVerdict verdict = reader.Records().NextFileSize(size);
        largest = std::max(largest, size);
        if (verdict != cipher::RecordVerdict::Record) return largest;
    }
}

}  // namespace decrypt
