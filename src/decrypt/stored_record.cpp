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
    if (!os::FromAnsiExact(reinterpret_cast<const char*>(narrow.data()), static_cast<int>(narrow.size()), text)) {
        return false;
    }
    wide.assign(text.begin(), text.end());
    return true;
}

RecordRead ReadStoredRecord(ContainerReading& container, StoredRecord& record)
{
    record = StoredRecord{};
    cipher::CheckedRecord read;
    switch (container.Records().Next(read)) {
    case cipher::RecordVerdict::Record:
        break;
    case cipher::RecordVerdict::End:
        return RecordRead::EndOfData;
    case cipher::RecordVerdict::EndedEarly:
        LogShortRead(container.fileName);
        return RecordRead::Stop;
    case cipher::RecordVerdict::SourceFailed:
        dialogs::LogError(container.source.Error(), container.fileName);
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
