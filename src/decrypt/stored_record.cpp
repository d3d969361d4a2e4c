/*
 * Turns the format reader's verdict for the next record into the job's StoredRecord and its result
 * lines. ReadStoredRecord asks the container's record walk for the next record. At an end, it has
 * StreamEndsWithRecords check that a sealed stream ended there too. On failures it logs the
 * matching line, and source failures go through LogSourceFailure, which prefers the sealed
 * stream's own fault over the system error.
 */
#include "decrypt/stored_record.h"

#include <windows.h>

#include "decrypt/decrypt_log.h"
#include "dialogs/result_log.h"
#include "os/code_page.h"

namespace decrypt {

namespace {

// The stored path as the result lines show it; an unconvertible narrow path is shown
// with the code page's replacement characters.
std::wstring DisplayPath(std::span<const uint8_t> stored, bool wide)
{
    std::u16string text;
    // The strict conversion comes first; a wide name it refuses shows as empty, while refused
    // narrow bytes fall back to a conversion with replacement characters.
    if (cipher::StoredNameToUtf16(stored, wide, StoredNarrowToUtf16, text) == cipher::RecordRefusal::None) {
        return std::wstring(text.begin(), text.end());
    }
    if (wide) return std::wstring();
    return os::FromAnsi(reinterpret_cast<const char*>(stored.data()), static_cast<int>(stored.size()));
}

}  // namespace

bool StoredNarrowToUtf16(std::span<const uint8_t> narrow, std::u16string& wide)
{
    wide.clear();
    std::wstring text;
    // Any bytes with no text in the code page make the exact conversion fail, and `wide` stays
    // empty rather than partly filled.
    if (!os::FromAnsiExact(reinterpret_cast<const char*>(narrow.data()), static_cast<int>(narrow.size()), text)) {
        return false;
    }
    wide.assign(text.begin(), text.end());
    return true;
}

void LogSourceFailure(const ContainerReading& container)
{
    // Without a sealed stream there is no chunk fault to tell, so the source's system error is
    // logged.
    const cipher::SealedStreamFault fault =
        container.sealed ? container.sealed->Fault() : cipher::SealedStreamFault::ReadFailed;
    switch (fault) {
    case cipher::SealedStreamFault::ChangedOrDamaged:
        LogChangedOrDamaged(container.fileName);
        return;
    case cipher::SealedStreamFault::LibraryFailed:
        LogCryptographyFailed(container.fileName);
        return;
    case cipher::SealedStreamFault::None:
    case cipher::SealedStreamFault::ReadFailed:
        break;
    }
    dialogs::LogError(container.source.Error(), container.fileName);
}

bool StreamEndsWithRecords(ContainerReading& container)
{
    if (!container.sealed || container.sealed->AtVerifiedEnd()) return true;
    if (container.sealed->Fault() == cipher::SealedStreamFault::None) {
        // Sound chunks that go on after the records: no writer of this program makes them.
        container.streamGoesOn = true;
        LogChangedOrDamaged(container.fileName);
    } else {
        LogSourceFailure(container);
    }
    return false;
}

RecordRead ReadStoredRecord(ContainerReading& container, StoredRecord& record)
{
    // Reset first, so a Stop or EndOfData leaves an empty record rather than the previous one.
    record = StoredRecord{};
    cipher::CheckedRecord read;
    switch (container.Records().Next(read)) {
    case cipher::RecordVerdict::Record:
        break;
    case cipher::RecordVerdict::End:
        return StreamEndsWithRecords(container) ? RecordRead::EndOfData : RecordRead::Stop;
    case cipher::RecordVerdict::EndedEarly:
        LogShortRead(container.fileName);
        return RecordRead::Stop;
    case cipher::RecordVerdict::SourceFailed:
        LogSourceFailure(container);
        return RecordRead::Stop;
    case cipher::RecordVerdict::Damaged:
        LogDamagedRecord(container.Records().Refusal(), container.fileName);
        return RecordRead::Stop;
    }
    record.header = read.header;
    record.storedPath = DisplayPath(read.PathBytes(), read.WideNames());
    record.relative.assign(read.relative.begin(), read.relative.end());
    record.refusal = read.refusal;
    return RecordRead::Read;
}

}  // namespace decrypt
