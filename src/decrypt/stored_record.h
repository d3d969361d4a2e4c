// Reading one file or folder record from a container: the 69-byte entry header, the
// stored path and base strings, each deciphered as its own span under CurrentKey,
// checked by the portable record reader (cipher/entry_record.h) before any of it is
// used. Nothing is allocated at a size read from the container.
#pragma once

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
    EndOfData,  // a folder record was due and the file has ended
    Stop,       // a failed or short read, or a damaged entry header: its line is logged
};

// Reads the next record of `kind`. A file record's content size is checked against
// what is left of the container, so the caller may read or skip exactly that many
// bytes. A refused stored path is not a failure: the record is Read with its
// refusal set, its content can be skipped, and the next record follows. A refused
// entry header is one (Stop): where the next record starts is then unknown.
RecordRead ReadStoredRecord(ContainerReading& container, cipher::RecordKind kind, StoredRecord& record);

// Moves past `count` content bytes of the current record. False with its Error line
// logged when the file position cannot be moved.
bool SkipContent(ContainerReading& container, int64_t count);

}  // namespace decrypt
