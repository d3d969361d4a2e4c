// Reading a container from the start: the header recognised under the header key and
// the key proven against its check text, then record after record (the file records
// the header counts, then in a gathered container the folder records up to the end),
// every record checked (cipher/entry_record.h) before any of it is used, and a file's
// content deciphered chunk by chunk as the writer enciphered it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cipher/container_records.h"
#include "cipher/entry_record.h"
#include "smk/platform.h"

namespace smk {

enum class OpenResult { Opened, CannotRead, NotContainer, WrongKey };

// One stored file or folder.
struct StoredItem {
    cipher::RecordKind kind = cipher::RecordKind::File;
    cipher::EntryHeader header{};
    std::u16string storedPath;  // as stored (UTF-16); shown in messages and lists
    std::u16string storedBase;
    std::u16string relative;                                      // where it may be restored, backslash-separated
    cipher::RecordRefusal refusal = cipher::RecordRefusal::None;  // why `relative` is empty

    bool Confined() const { return refusal == cipher::RecordRefusal::None; }
    int64_t Size() const { return header.Stat.Size; }
};

enum class NextItem { Item, End, Damaged };

class ContainerReader {
public:
    // Opens `path`, recognises the header and proves `key`. `problem` says why not.
    OpenResult Open(const fs::path& path, const std::string& key, const std::string& headerKey, std::string& problem);
    // The same for a container on standard input.
    OpenResult OpenStandardInput(const std::string& key, const std::string& headerKey, std::string& problem);

    char Kind() const { return m_header.Kind; }
    int32_t FileCount() const { return m_header.FileCount; }
    int64_t ContainerSize() const { return m_size; }
    int64_t Consumed() const { return m_consumed; }

    // The next record. After Item with a file, its content must be read with
    // ReadChunk or passed over with SkipContent before the next call. Damaged: a
    // record that cannot be trusted or a short read; `problem` says which, and the
    // container can be read no further.
    NextItem Next(StoredItem& item, std::string& problem);

    // After Next gave End: the bytes of a single-file container that follow its one
    // entry (0 when there are none). In a gathered container they cannot be told from a
    // damaged folder record, which Next reports.
    int64_t TrailingBytes() const { return m_header.Kind == cipher::kGatheredKind ? 0 : m_size - m_consumed; }

    // The next chunk of the current file's content, deciphered into `buffer` (at least
    // cipher::kChunkSize bytes); its length in `length`, 0 after the last chunk.
    bool ReadChunk(uint8_t* buffer, uint32_t& length, std::string& problem);
    bool SkipContent(std::string& problem);

private:
    OpenResult Start(const std::string& key, const std::string& headerKey, std::string& problem);
    bool ReadSpan(void* buffer, std::size_t length, std::string& problem);
    // Up to `length` bytes of the file, fewer only at its end; -1 on failure. Small
    // reads (the records and the content of small files) are served from one read
    // ahead of kReadAheadBytes, so that a container of many small files costs few calls.
    int64_t ReadBytes(uint8_t* buffer, std::size_t length, std::string& problem);
    bool SkipBytes(int64_t count, std::string& problem);

    static constexpr std::size_t kReadAheadBytes = 256 * 1024;

    InputFile m_file;
    std::unique_ptr<uint8_t[]> m_ahead;  // kReadAheadBytes, allocated on first use
    std::size_t m_aheadBegin = 0;        // the bytes not yet taken: [m_aheadBegin, m_aheadEnd)
    std::size_t m_aheadEnd = 0;
    std::string m_key;
    cipher::ContainerHeader m_header{};
    int64_t m_size = 0;
    int64_t m_consumed = 0;
    int32_t m_filesLeft = 0;
    int64_t m_contentLeft = 0;
};

// Why a record was refused, as a message text.
std::string RefusalText(cipher::RecordRefusal refusal);

}  // namespace smk
