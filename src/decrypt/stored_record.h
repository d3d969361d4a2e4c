// The decryption job's side of the format's reader (cipher/container_reader.h): the
// next record of a container as the job uses it, and the job's result lines for
// the reader's verdicts. The reader reads, checks and confines; this file only
// turns the outcome into the job's record and lines.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "cipher/container_records.h"
#include "cipher/entry_record.h"
#include "decrypt/container_reading.h"

namespace decrypt {

struct StoredRecord {
    cipher::EntryHeader header{};
    std::wstring storedPath;  // the stored path as UTF-16, for the result lines
    std::wstring relative;    // where the record may be restored below the destination
    cipher::RecordRefusal refusal = cipher::RecordRefusal::None;  // why `relative` is empty

    bool Confined() const { return refusal == cipher::RecordRefusal::None; }
    int64_t Size() const { return header.Stat.Size; }
};

enum class RecordRead {
    Read,       // `record` holds the record; its content (if any) follows in the file
    EndOfData,  // a folder record was due and the file has ended (a sealed stream: its
                // last chunk verified)
    Stop,       // a failed or short read, or a damaged entry header: its line is logged
};

// Narrow stored names are in code page 932, whatever the code page of this system;
// bytes that are no text of it are refused rather than guessed at. The reader
// confines narrow names with this conversion.
bool StoredNarrowToUtf16(std::span<const uint8_t> narrow, std::u16string& wide);

// The line of a source that failed under the reader: the system's error of the read
// that failed; for a sealed container, the changed-or-damaged line when a chunk did
// not verify (or the chunks were cut, moved or added to), or the line of the failed
// cryptography.
void LogSourceFailure(const ContainerReading& container);

// For a sealed container whose records ended: true when its stream ended there too,
// its last chunk verified; else the line that says why (a stream that goes on after
// its records was changed, or is no writer's). Always true for ".smk".
bool StreamEndsWithRecords(ContainerReading& container);

// Reads the next record (the file records the header counts, then the folder records
// of a gathered container). A refused stored path is not a failure: the record is
// Read with its refusal set, its content can be passed over, and the next record
// follows. A refused entry header is one (Stop): where the next record starts is
// then unknown.
RecordRead ReadStoredRecord(ContainerReading& container, StoredRecord& record);

}  // namespace decrypt
