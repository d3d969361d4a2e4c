#include "decrypt/stored_record.h"

#include <windows.h>

#include <cstring>
#include <span>

#include "state/job_state.h"
#include "cipher/buffer_cipher.h"
#include "cipher/record_codec.h"
#include "decrypt/decrypt_log.h"
#include "os/code_page.h"
#include "dialogs/result_log.h"

namespace decrypt {

namespace {

enum class SpanRead { Whole, Failed, Short };

// One read of `count` bytes: a failed read, and fewer bytes than asked, are told
// apart because they get different lines.
SpanRead ReadSpan(ContainerReading& container, void* buffer, DWORD count, DWORD* got)
{
    *got = 0;
    if (count == 0) return SpanRead::Whole;
    if (!os::Read(container.handle.Get(), buffer, count, got)) return SpanRead::Failed;
    container.consumed += *got;
    return *got < count ? SpanRead::Short : SpanRead::Whole;
}

// Logs the line of a span that did not come whole; false then.
bool SpanCameWhole(SpanRead result, DWORD error, const ContainerReading& container)
{
    if (result == SpanRead::Failed) dialogs::LogError(error, container.fileName);
    if (result == SpanRead::Short) LogShortRead(container.fileName);
    return result == SpanRead::Whole;
}

// Narrow stored names are in the narrow code page (932), whatever the code page of
// this system. Bytes that are no text of that code page are refused rather than
// guessed at.
bool AnsiToUtf16(std::span<const uint8_t> narrow, std::u16string& wide)
{
    wide.clear();
    std::wstring text;
    if (!os::FromAnsiExact(reinterpret_cast<const char*>(narrow.data()), static_cast<int>(narrow.size()), text)) {
        return false;
    }
    wide.assign(text.begin(), text.end());
    return true;
}

// The stored path as the result lines show it; an unconvertible narrow path is shown
// with the code page's replacement characters.
std::wstring DisplayPath(std::span<const uint8_t> stored, bool wide)
{
    std::u16string text;
    if (cipher::StoredNameToUtf16(stored, wide, AnsiToUtf16, text) == cipher::RecordRefusal::None) {
        return std::wstring(text.begin(), text.end());
    }
    if (wide) return std::wstring();
    return os::FromAnsi(reinterpret_cast<const char*>(stored.data()), static_cast<int>(stored.size()));
}

// Reads and deciphers one stored string of `length` bytes (already bounded by the
// entry header check) into `buffer`.
bool ReadName(ContainerReading& container, uint8_t (&buffer)[cipher::kStoredNameBufferBytes], uint32_t length)
{
    std::memset(buffer, 0, sizeof buffer);
    DWORD got = 0;
    const SpanRead result = ReadSpan(container, buffer, length, &got);
    if (!SpanCameWhole(result, os::LastError(), container)) return false;
    cipher::DecipherBuffer(buffer, length, theJobState->CurrentKey);
    return true;
}

}  // namespace

RecordRead ReadStoredRecord(ContainerReading& container, cipher::RecordKind kind, StoredRecord& record)
{
    record = StoredRecord{};
    uint8_t bytes[cipher::kEntryHeaderBytes] = {};
    DWORD got = 0;
    const SpanRead headerRead = ReadSpan(container, bytes, sizeof bytes, &got);
    if (headerRead == SpanRead::Short && got == 0 && kind == cipher::RecordKind::Folder) return RecordRead::EndOfData;
    if (!SpanCameWhole(headerRead, os::LastError(), container)) return RecordRead::Stop;
    cipher::DecipherBuffer(bytes, sizeof bytes, theJobState->CurrentKey);

    const cipher::EntryHeaderCheck check = cipher::CheckEntryHeader(bytes, kind, container.BytesLeft());
    record.header = check.header;
    if (check.refusal != cipher::RecordRefusal::None) {
        LogDamagedRecord(check.refusal, container.fileName);
        return RecordRead::Stop;
    }

    uint8_t path[cipher::kStoredNameBufferBytes];
    uint8_t base[cipher::kStoredNameBufferBytes];
    if (!ReadName(container, path, record.header.PathBytes) || !ReadName(container, base, record.header.BaseBytes)) {
        return RecordRead::Stop;
    }
    const bool wide = record.header.WideNames == 1;
    const std::span<const uint8_t> pathBytes(path, record.header.PathBytes);
    const std::span<const uint8_t> baseBytes(base, record.header.BaseBytes);
    record.storedPath = DisplayPath(pathBytes, wide);
    const cipher::ConfinedPath confined =
        cipher::ConfineStoredNames(wide, pathBytes, baseBytes, container.kind, AnsiToUtf16);
    record.relative.assign(confined.relative.begin(), confined.relative.end());
    record.refusal = confined.refusal;
    return RecordRead::Read;
}

bool SkipContent(ContainerReading& container, int64_t count)
{
    if (count <= 0) return true;
    if (!os::SkipForward(container.handle.Get(), count)) {
        dialogs::LogError(os::LastError(), container.fileName);
        return false;
    }
    container.consumed += count;
    return true;
}

}  // namespace decrypt
