// Reading a container for smk's commands through the format's one reader
// (cipher/container_reader.h): the header recognised and the key proven, then record
// after record, each checked and confined by the reader, and a file's content
// deciphered chunk by chunk. This file gives the reader its source (a file, or
// standard input) and turns its verdicts into smk's messages. A container in the sealed
// format (told by its magic, cipher/container_format.h) is read by the sealed reader
// (cipher/sealed_records.h) through the same record walk: every byte it gives came from a
// chunk that verified.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cipher/byte_source.h"
#include "cipher/container_format.h"
#include "cipher/container_reader.h"
#include "cipher/container_records.h"
#include "cipher/entry_record.h"
#include "cipher/sealed_records.h"
#include "smk/key_source.h"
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

// A container file as the source of the format's reader. Small reads (the records and
// the content of small files) are served from one read ahead of kReadAheadBytes, so
// that a container of many small files costs few calls; a chunk that would fill it
// anyway is read directly into the caller's buffer.
class ContainerFileSource : public cipher::ByteSource {
public:
    InputFile& File() { return m_file; }
    const InputFile& File() const { return m_file; }
    std::ptrdiff_t Read(void* bytes, std::size_t length) override;
    std::int64_t Skip(std::int64_t count) override;
    // Drops what was read ahead: the file is read from where it stands.
    void Restart() { m_aheadBegin = m_aheadEnd = 0; }
    const std::string& Error() const { return m_error; }

private:
    static constexpr std::size_t kReadAheadBytes = 256 * 1024;

    InputFile m_file;
    std::unique_ptr<uint8_t[]> m_ahead;  // kReadAheadBytes, allocated on first use
    std::size_t m_aheadBegin = 0;        // the bytes not yet taken: [m_aheadBegin, m_aheadEnd)
    std::size_t m_aheadEnd = 0;
    std::string m_error;
};

// smk's side of the format's one reader (cipher/container_reader.h): a container file
// or standard input as its source, and the reader's verdicts as smk's messages.
class ContainerReader {
public:
    ContainerReader() = default;
    ~ContainerReader();
    ContainerReader(const ContainerReader&) = delete;
    ContainerReader& operator=(const ContainerReader&) = delete;

    // Opens `path`, tells its format, recognises the header and proves the key in the
    // form that format takes (a sealed container's run key from `runKeys`). `problem`
    // says why not.
    OpenResult Open(const fs::path& path, const Keys& keys, const std::string& headerKey, cipher::RunKeySource& runKeys,
                    std::string& problem);
    // The same for a container on standard input.
    OpenResult OpenStandardInput(const Keys& keys, const std::string& headerKey, cipher::RunKeySource& runKeys,
                                 std::string& problem);

    cipher::ContainerFormat Format() const { return m_format; }
    bool Sealed() const { return m_format == cipher::ContainerFormat::Sealed; }
    // The format's name as --json gives it: "smk" or "smkx".
    const char* FormatName() const { return Sealed() ? "smkx" : "smk"; }
    char Kind() const { return Sealed() ? m_sealed->Kind() : m_reader->Kind(); }
    int32_t FileCount() const { return Sealed() ? m_sealed->FileCount() : m_reader->FileCount(); }
    int64_t ContainerSize() const { return m_source.File().Size(); }
    int64_t Consumed() const { return Walk().Consumed(); }
    // Chunks of a sealed container verified so far (0 for ".smk").
    uint64_t VerifiedChunks() const { return Sealed() ? m_sealed->VerifiedChunks() : 0; }

    // The next record. After Item with a file, its content must be read with
    // ReadChunk or passed over with SkipContent before the next call. Damaged: a
    // record that cannot be trusted or a short read; `problem` says which, and the
    // container can be read no further.
    NextItem Next(StoredItem& item, std::string& problem);

    // After Next gave End: the bytes of a single-file container that follow its one
    // entry (0 when there are none). In a gathered container they cannot be told from a
    // damaged folder record, which Next reports.
    // A sealed container has none: Next proves that its stream ends where its records do.
    int64_t TrailingBytes() const
    {
        return Kind() == cipher::kGatheredKind || Sealed() ? 0 : ContainerSize() - Consumed();
    }

    // The next chunk of the current file's content, deciphered into `buffer` (at least
    // cipher::kChunkSize bytes); its length in `length`, 0 after the last chunk.
    bool ReadChunk(uint8_t* buffer, uint32_t& length, std::string& problem);
    bool SkipContent(std::string& problem);

private:
    OpenResult Start(const Keys& keys, const std::string& headerKey, cipher::RunKeySource& runKeys,
                     std::string& problem);
    OpenResult StartSmk(const Keys& keys, const std::string& headerKey, std::string& problem);
    OpenResult StartSealed(const Keys& keys, cipher::RunKeySource& runKeys, std::string& problem);
    cipher::RecordWalk& Walk() { return Sealed() ? m_sealed->Records() : m_reader->Records(); }
    const cipher::RecordWalk& Walk() const { return Sealed() ? m_sealed->Records() : m_reader->Records(); }
    std::string SealedFaultText() const;
    std::string Problem(cipher::RecordVerdict verdict) const;
    std::string Problem(cipher::ContentVerdict verdict) const;

    ContainerFileSource m_source;
    std::optional<cipher::PrefixedSource> m_prefixed;  // the source of either reader
    cipher::ContainerFormat m_format = cipher::ContainerFormat::Smk;
    std::string m_key;
    std::optional<cipher::ContainerReader> m_reader;
    std::optional<cipher::SealedContainerReader> m_sealed;
};

// Why a record was refused, as a message text.
std::string RefusalText(cipher::RecordRefusal refusal);

}  // namespace smk
