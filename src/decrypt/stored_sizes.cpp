/*
 * Reads a container's file records a second time through a fresh file handle, summing their
 * content sizes and keeping the largest. The source's format must match the container's, and the
 * records are reached through a sealed reader opened with the run keys or through a plain reader
 * that passes the header again under the current key. A failure before the records gives zero for
 * both.
 */
#include "decrypt/stored_sizes.h"

#include <algorithm>

#include "decrypt/run_keys.h"
#include "decrypt/stored_record.h"
#include "state/job_state.h"

namespace decrypt {

namespace {

struct StoredFileSizes {
    int64_t largest = 0;
    int64_t total = 0;
};

StoredFileSizes SumFileSizes(cipher::RecordWalk& records)
{
    StoredFileSizes sizes;
    for (;;) {
        int64_t size = 0;
        const cipher::RecordVerdict verdict = records.NextFileSize(size);
        sizes.largest = std::max(sizes.largest, size);
        // Any verdict other than Record ends the walk, and the sums so far are the result.
        if (verdict != cipher::RecordVerdict::Record) return sizes;
        sizes.total += size;
    }
}

// A sealed container's records are read through its chunks, each verified, under
// the run key its opening derived (kept by run_keys.h: no second derivation).
StoredFileSizes ReadSealedFileSizes(cipher::PrefixedSource& source)
{
    cipher::SealedContainerReader reader(source, StoredNarrowToUtf16);
    if (reader.Open(SealedRunKeys()) != cipher::SealedRecordsVerdict::Opened) return {};
    return SumFileSizes(reader.Records());
}

StoredFileSizes ReadStoredFileSizes(const ContainerReading& container)
{
    os::FileHandle file(os::OpenForReading(container.path.c_str()));
    if (!file.IsOpen()) return {};
    ContainerFileSource fileSource(file);
    cipher::PrefixedSource source(fileSource);
    // A file whose format no longer matches the examined container gives zero sizes rather than
    // being read as the other format.
    if (source.Format() != container.format) return {};
    if (container.Sealed()) return ReadSealedFileSizes(source);
    cipher::ContainerReader reader(source, container.size, StoredNarrowToUtf16);
    if (!reader.PassProvenHeader(container.kind, container.fileCount, theJobState->CurrentKey)) return {};
    return SumFileSizes(reader.Records());
}

}  // namespace

int64_t LargestStoredFile(const ContainerReading& container)
{
    // Each call reads the records anew, so asking for both sizes reads the container twice.
    return ReadStoredFileSizes(container).largest;
}

int64_t TotalStoredBytes(const ContainerReading& container)
{
    return ReadStoredFileSizes(container).total;
}

}  // namespace decrypt
