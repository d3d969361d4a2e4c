#include "encrypt/container_spans.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "cipher/container_writing.h"
#include "dialogs/result_log.h"
#include "encrypt/sealed_container.h"
#include "os/file_services.h"
#include "state/input_entry.h"
#include "state/job_state.h"

namespace encrypt {

namespace {

// The writer's false as a line: the sink wrote its own; a refusal of the format gets
// the failed-write line with ERROR_INVALID_PARAMETER (the key was checked when it was
// entered, so a header or span that cannot hold it is refused rather than stored
// unreadable).
bool Written(bool written, const cipher::ContainerWriter& writer, const std::wstring& subject)
{
    if (!written && writer.Refused()) dialogs::LogError(ERROR_INVALID_PARAMETER, subject);
    return written;
}

// The stored bytes of a name field of the entry, taken by offset: the wide fields
// lie at odd offsets of the packed record. A stored string never reaches beyond
// its field, whatever its recorded length.
std::span<const uint8_t> FieldBytes(const state::InputEntry& entry, size_t offset, size_t fieldSize,
                                    uint32_t byteLength)
{
    const size_t length = std::min<size_t>(byteLength, fieldSize);
    return {reinterpret_cast<const uint8_t*>(&entry) + offset, length};
}

// A sealed container's writer's false as a line: the file's sink wrote its own; else
// the chunk could not be sealed, or the writer refused.
bool WrittenSealed(bool written, SealedContainer& sealed, const std::wstring& subject)
{
    if (!written && !sealed.FileFailed()) dialogs::LogError(ERROR_ENCRYPTION_FAILED, subject);
    return written;
}

std::span<const uint8_t> PathBytes(const state::InputEntry& entry)
{
    const uint32_t length = entry.Header.PathBytes;
    return entry.AnsiUnusable != 0 ? FieldBytes(entry, offsetof(state::InputEntry, PathW), sizeof entry.PathW, length)
                                   : FieldBytes(entry, offsetof(state::InputEntry, PathA), sizeof entry.PathA, length);
}

std::span<const uint8_t> BaseBytes(const state::InputEntry& entry)
{
    const uint32_t length = entry.Header.BaseBytes;
    return entry.AnsiUnusable != 0 ? FieldBytes(entry, offsetof(state::InputEntry, BaseW), sizeof entry.BaseW, length)
                                   : FieldBytes(entry, offsetof(state::InputEntry, BaseA), sizeof entry.BaseA, length);
}

}  // namespace

bool ContainerFileSink::Write(const void* bytes, std::size_t length)
{
    if (WriteBytes(m_container, bytes, static_cast<DWORD>(length), m_subject)) return true;
    m_failed = true;
    return false;
}

bool WriteBytes(HANDLE container, const void* bytes, DWORD length, const std::wstring& subject)
{
    static const uint8_t kNothing = 0;
    if (bytes == nullptr) bytes = &kNothing;  // an empty string is still one (empty) write
    DWORD written = 0;
    if (!os::Write(container, bytes, length, &written)) {
        dialogs::LogError(os::LastError(), subject);
        return false;
    }
    if (written != length) {
        dialogs::LogShortWrite(subject);
        return false;
    }
    return true;
}

bool WriteSpan(HANDLE container, void* bytes, DWORD length, const char* key, const std::wstring& subject)
{
    ContainerFileSink sink(container, subject);
    cipher::ContainerWriter writer(sink, key, theJobState->HeaderKey);
    return Written(writer.WriteChunk(static_cast<uint8_t*>(bytes), length), writer, subject);
}

bool WriteHeader(HANDLE container, char kind, int32_t fileCount, int64_t byteTotal, const std::wstring& subject)
{
    ContainerFileSink sink(container, subject);
    cipher::ContainerWriter writer(sink, theJobState->CurrentKey, theJobState->HeaderKey);
    return Written(writer.WriteHeader(kind, fileCount, byteTotal), writer, subject);
}

bool RestateHeader(HANDLE container, char kind, int32_t fileCount, int64_t byteTotal, const std::wstring& subject)
{
    ContainerFileSink atStart(container, subject);
    cipher::ContainerWriter writer(atStart, theJobState->CurrentKey, theJobState->HeaderKey);
    return Written(writer.RestateHeader(atStart, kind, fileCount, byteTotal), writer, subject);
}

bool WriteEntryRecord(HANDLE container, const state::InputEntry& entry, const std::wstring& subject)
{
    return WriteEntryRecord(ContainerOut{container, nullptr}, entry, subject);
}

bool WriteSpan(ContainerOut out, void* bytes, DWORD length, const std::wstring& subject)
{
    if (out.sealed == nullptr) return WriteSpan(out.file, bytes, length, theJobState->CurrentKey, subject);
    cipher::ContainerWriter writer = cipher::ContainerWriter::ForSealedStream(out.sealed->Stream(subject));
    return WrittenSealed(writer.WriteChunk(static_cast<uint8_t*>(bytes), length), *out.sealed, subject);
}

bool WriteHeader(ContainerOut out, char kind, int32_t fileCount, int64_t byteTotal, const std::wstring& subject)
{
    if (out.sealed == nullptr) return WriteHeader(out.file, kind, fileCount, byteTotal, subject);
    cipher::ContainerWriter writer = cipher::ContainerWriter::ForSealedStream(out.sealed->Stream(subject));
    return WrittenSealed(writer.WriteHeader(kind, fileCount, byteTotal), *out.sealed, subject);
}

bool WriteEntryRecord(ContainerOut out, const state::InputEntry& entry, const std::wstring& subject)
{
    if (out.sealed != nullptr) {
        cipher::ContainerWriter writer = cipher::ContainerWriter::ForSealedStream(out.sealed->Stream(subject));
        return WrittenSealed(writer.WriteRecord(entry.Header, PathBytes(entry), BaseBytes(entry)), *out.sealed,
                             subject);
    }
    ContainerFileSink sink(out.file, subject);
    cipher::ContainerWriter writer(sink, theJobState->CurrentKey, theJobState->HeaderKey);
    return Written(writer.WriteRecord(entry.Header, PathBytes(entry), BaseBytes(entry)), writer, subject);
}

bool FlushContainer(HANDLE container, const std::wstring& subject)
{
    if (os::Flush(container)) return true;
    dialogs::LogError(os::LastError(), subject);
    return false;
}

}  // namespace encrypt
