#include "encrypt/container_spans.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "state/job_state.h"
#include "cipher/buffer_cipher.h"
#include "cipher/container_header.h"
#include "state/input_entry.h"
#include "os/file_services.h"
#include "dialogs/result_log.h"

namespace encrypt {

namespace {

// The stored bytes of a name field of the entry, taken by offset: the wide fields
// lie at odd offsets of the packed record. A stored string never reaches beyond
// its field, whatever its recorded length.
std::vector<uint8_t> FieldBytes(const state::InputEntry& entry, size_t offset, size_t fieldSize, uint32_t byteLength)
{
    const size_t length = std::min<size_t>(byteLength, fieldSize);
    const auto* start = reinterpret_cast<const uint8_t*>(&entry) + offset;
    return std::vector<uint8_t>(start, start + length);
}

}  // namespace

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
    uint8_t nothing = 0;
    if (bytes == nullptr) bytes = &nothing;
    // A cipher that refuses leaves the bytes plain: they never reach the container.
    if (cipher::EncipherBuffer(bytes, length, key) < 0) {
        dialogs::LogError(ERROR_INVALID_PARAMETER, subject);
        return false;
    }
    return WriteBytes(container, bytes, length, subject);
}

bool MakeHeader(char kind, int32_t fileCount, int64_t byteTotal, uint8_t (&bytes)[cipher::kContainerHeaderBytes])
{
    cipher::ContainerHeader header{};
    if (!cipher::BuildContainerHeader(theJobState->CurrentKey, theJobState->HeaderKey, kind, fileCount, byteTotal,
                                      header)) {
        return false;
    }
    cipher::EncipherContainerHeader(header, theJobState->HeaderKey, bytes);
    return true;
}

bool WriteHeader(HANDLE container, char kind, int32_t fileCount, int64_t byteTotal, const std::wstring& subject)
{
    uint8_t header[cipher::kContainerHeaderBytes] = {};
    if (!MakeHeader(kind, fileCount, byteTotal, header)) {
        // The key was checked when it was entered; a header that cannot hold it is
        // refused like a failed write rather than stored unreadable.
        dialogs::LogError(ERROR_INVALID_PARAMETER, subject);
        return false;
    }
    return WriteBytes(container, &header, sizeof header, subject);
}

bool WriteEntryRecord(HANDLE container, const state::InputEntry& entry, const std::wstring& subject)
{
    const char* key = theJobState->CurrentKey;
    uint8_t header[cipher::kEntryHeaderBytes];
    cipher::EncodeEntryHeader(entry.Header, header);
    if (!WriteSpan(container, header, sizeof header, key, subject)) return false;
    const bool wide = entry.AnsiUnusable != 0;
    const uint32_t pathBytes = entry.Header.PathBytes;
    const uint32_t baseBytes = entry.Header.BaseBytes;
    std::vector<uint8_t> path =
        wide ? FieldBytes(entry, offsetof(state::InputEntry, PathW), sizeof entry.PathW, pathBytes)
             : FieldBytes(entry, offsetof(state::InputEntry, PathA), sizeof entry.PathA, pathBytes);
    std::vector<uint8_t> base =
        wide ? FieldBytes(entry, offsetof(state::InputEntry, BaseW), sizeof entry.BaseW, baseBytes)
             : FieldBytes(entry, offsetof(state::InputEntry, BaseA), sizeof entry.BaseA, baseBytes);
    return WriteSpan(container, path.data(), static_cast<DWORD>(path.size()), key, subject) &&
           WriteSpan(container, base.data(), static_cast<DWORD>(base.size()), key, subject);
}

bool FlushContainer(HANDLE container, const std::wstring& subject)
{
    if (os::Flush(container)) return true;
    dialogs::LogError(os::LastError(), subject);
    return false;
}

}  // namespace encrypt
