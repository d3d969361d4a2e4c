// Reads a sealed container (".smkx") back in a test, through the format's own reader
// (cipher::SealedContainerReader): the header opened under the passphrase, every chunk
// verified, every record with its content, and the proof that nothing follows the
// last record. A container the program wrote wrong (facts that do not tell its
// records, a stream not finished, a chunk sealed under another key) comes back with
// `readable` false and the reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "cipher/code_page_932.h"
#include "cipher/content_spans.h"
#include "cipher/sealed_key_cache.h"
#include "cipher/sealed_records.h"
#include "scratch_folder.h"

namespace test_support {

struct SealedStoredEntry {
    std::u16string relative;  // where it would be restored, below the destination
    int64_t size = 0;
    uint32_t attributes = 0;
    std::string content;  // files only
};

struct SealedReadBack {
    bool readable = false;
    std::string problem;
    char kind = 0;
    int32_t fileCount = 0;
    int64_t byteTotal = 0;
    cipher::SealedRunParameters run;  // salt and count from the header
    uint64_t chunks = 0;              // chunks verified
    std::vector<SealedStoredEntry> files;
    std::vector<SealedStoredEntry> folders;
};

class SealedFileBytes final : public cipher::ByteSource {
public:
    explicit SealedFileBytes(std::string bytes) : m_bytes(std::move(bytes)) {}
    std::ptrdiff_t Read(void* bytes, std::size_t length) override
    {
        const std::size_t take = std::min(length, m_bytes.size() - m_offset);
        if (take > 0) std::memcpy(bytes, m_bytes.data() + m_offset, take);
        m_offset += take;
        return static_cast<std::ptrdiff_t>(take);
    }

private:
    std::string m_bytes;
    std::size_t m_offset = 0;
};

// The passphrase's UTF-8 bytes as a span for the key cache.
inline std::span<const uint8_t> PassphraseSpan(const std::string& utf8)
{
    return {reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size()};
}

// Reads the container at `path` with run keys from `keys` (one cache for several
// containers shows how many derivations they needed).
inline SealedReadBack ReadSealedContainer(const std::wstring& path, cipher::RunKeySource& keys)
{
    SealedReadBack back;
    SealedFileBytes source(ScratchFolder::ReadFile(path));
    cipher::SealedContainerReader reader(source, &cipher::Cp932ToUtf16);
    const cipher::SealedRecordsVerdict opened = reader.Open(keys);
    if (opened != cipher::SealedRecordsVerdict::Opened) {
        back.problem = "not opened: verdict " + std::to_string(static_cast<int>(opened));
        return back;
    }
    back.kind = reader.Kind();
    back.fileCount = reader.FileCount();
    back.byteTotal = reader.ByteTotal();
    back.run = reader.Header().run;
    std::vector<uint8_t> chunk(cipher::kChunkSize);
    for (;;) {
        cipher::CheckedRecord record;
        const cipher::RecordVerdict verdict = reader.Records().Next(record);
        if (verdict == cipher::RecordVerdict::End) break;
        if (verdict != cipher::RecordVerdict::Record) {
            back.problem = "record verdict " + std::to_string(static_cast<int>(verdict));
            return back;
        }
        SealedStoredEntry entry{record.relative, record.Size(), record.header.Attributes, {}};
        if (record.kind == cipher::RecordKind::File) {
            for (;;) {
                uint32_t length = 0;
                if (reader.Records().ReadChunk(chunk.data(), length) != cipher::ContentVerdict::Chunk) {
                    back.problem = "content cut";
                    return back;
                }
                if (length == 0) break;
                entry.content.append(reinterpret_cast<const char*>(chunk.data()), length);
            }
            back.files.push_back(entry);
        } else {
            back.folders.push_back(entry);
        }
    }
    if (!reader.AtVerifiedEnd()) {
        back.problem = "the stream does not end verified after the records";
        return back;
    }
    back.chunks = reader.VerifiedChunks();
    back.readable = true;
    return back;
}

inline SealedReadBack ReadSealedContainer(const std::wstring& path, const std::string& passphraseUtf8)
{
    cipher::PassphraseKeyCache keys(PassphraseSpan(passphraseUtf8));
    return ReadSealedContainer(path, keys);
}

}  // namespace test_support
