#include "encrypt/container_spans.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/job_state.h"
#include "cipher/buffer_cipher.h"
#include "cipher/container_header.h"
#include "decrypt/input_entry.h"
#include "dialogs/file_services.h"
#include "encrypt/run_log.h"

namespace vk {

namespace {

// A stored string never reaches beyond its field, whatever its recorded length.
template <typename Char, size_t N>
std::vector<uint8_t> StringBytes(const Char (&field)[N], uint32_t byteLength)
{
    const size_t length = std::min<size_t>(byteLength, sizeof field);
    const auto* start = reinterpret_cast<const uint8_t*>(field);
    return std::vector<uint8_t>(start, start + length);
}

}  // namespace

bool WriteBytes(HANDLE container, const void* bytes, DWORD length, const std::wstring& subject)
{
    static const uint8_t kNothing = 0;
    if (bytes == nullptr) bytes = &kNothing;   // an empty string is still one (empty) write
    DWORD written = 0;
    if (!files::Write(container, bytes, length, &written)) {
        LogError(files::LastError(), subject);
        return false;
    }
    if (written != length) {
        LogShortWrite(subject);
        return false;
    }
    return true;
}

bool WriteSpan(HANDLE container, void* bytes, DWORD length, const char* key, const std::wstring& subject)
{
    uint8_t nothing = 0;
    if (bytes == nullptr) bytes = &nothing;
    EncipherBuffer(bytes, length, key);
    return WriteBytes(container, bytes, length, subject);
}

bool MakeHeader(char kind, int32_t fileCount, int64_t byteTotal, ContainerHeader& header)
{
    if (!BuildContainerHeader(theJobState->CurrentKey, theJobState->HeaderKey, kind, fileCount, byteTotal, header)) {
        return false;
    }
    EncipherContainerHeader(header, theJobState->HeaderKey);
    return true;
}

bool WriteHeader(HANDLE container, char kind, int32_t fileCount, int64_t byteTotal, const std::wstring& subject)
{
    ContainerHeader header{};
    if (!MakeHeader(kind, fileCount, byteTotal, header)) {
        // The key was checked when it was entered; a header that cannot hold it is
        // refused like a failed write rather than stored unreadable.
        LogError(ERROR_INVALID_PARAMETER, subject);
        return false;
    }
    return WriteBytes(container, &header, sizeof header, subject);
}

bool WriteEntryRecord(HANDLE container, const InputEntry& entry, const std::wstring& subject)
{
    const char* key = theJobState->CurrentKey;
    EntryHeader header = entry.Header;
    if (!WriteSpan(container, &header, sizeof header, key, subject)) return false;
    const bool wide = entry.AnsiUnusable != 0;
    std::vector<uint8_t> path = wide ? StringBytes(entry.PathW, entry.Header.PathBytes)
                                     : StringBytes(entry.PathA, entry.Header.PathBytes);
    std::vector<uint8_t> base = wide ? StringBytes(entry.BaseW, entry.Header.BaseBytes)
                                     : StringBytes(entry.BaseA, entry.Header.BaseBytes);
    return WriteSpan(container, path.data(), static_cast<DWORD>(path.size()), key, subject) &&
           WriteSpan(container, base.data(), static_cast<DWORD>(base.size()), key, subject);
}

bool FlushContainer(HANDLE container, const std::wstring& subject)
{
    if (files::Flush(container)) return true;
    LogError(files::LastError(), subject);
    return false;
}

bool RewindContainer(HANDLE container, const std::wstring& subject)
{
    LARGE_INTEGER start{};
    if (SetFilePointerEx(container, start, nullptr, FILE_BEGIN)) return true;
    LogError(GetLastError(), subject);
    return false;
}

}  // namespace vk
