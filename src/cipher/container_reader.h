// The one reader of ".smk" containers, over a byte source (byte_source.h): the header
// recognised under the header key, the user's key proven against its check text,
// then the records one by one (record_walk.h), each checked and confined, and a
// file's content deciphered chunk by chunk into the caller's buffer.
//
// The reader neither logs, nor opens files, nor knows any dialog: every step returns a
// verdict, and the program's jobs and smk each say what it means in their own lines.
// The key is handed to it.
//
// Layers: the header is this format's own (49 bytes under the header key); the record
// sequence after it is read through a span layer, here the key stream of ".smk"
// (key_stream_layer.h). A format that stores the same records inside another byte
// layer gives RecordWalk its own SpanReader and reuses the walk as it is.
#pragma once

#include <cstdint>

#include "cipher/byte_source.h"
#include "cipher/container_header.h"
#include "cipher/key_stream_layer.h"
#include "cipher/record_walk.h"

namespace cipher {

enum class HeaderVerdict {
    Container,     // a header of this system: Kind, FileCount and ByteTotal hold its facts
    SourceFailed,  // the source could not be read; it keeps why
    TooShort,      // fewer than 49 bytes: not a container
    UnknownKind,   // not a container of this system, or one written under another header key
};

class ContainerReader {
public:
    // `containerSize`: the container's size in bytes, or kSizeUnknown. Narrow stored
    // names are converted by `narrowToUtf16` for their confinement.
    ContainerReader(ByteSource& source, int64_t containerSize, NarrowToUtf16 narrowToUtf16)
        : m_source(source), m_size(containerSize), m_narrowToUtf16(narrowToUtf16)
    {}
    ~ContainerReader();
    ContainerReader(const ContainerReader&) = delete;
    ContainerReader& operator=(const ContainerReader&) = delete;

    // Reads the first 49 bytes (one read) and recognises them under `headerKey`. Needs
    // no user key: a scanner tells containers from other files with it.
    HeaderVerdict ReadHeader(const char* headerKey);

    // After Container: true when `key` is the key the header's check text records;
    // the records may then be read under it (`key` must outlive the reading). The
    // check text is wiped either way.
    bool ProveKey(const char* key);

    // For a second reading of a container whose header this run has recognised and
    // whose key it proved: passes over the 49 header bytes and starts the records of
    // `kind` with `fileCount` file records under `key`. False when the source could
    // not move past the header.
    bool PassProvenHeader(char kind, int32_t fileCount, const char* key);

    char Kind() const { return m_header.Kind; }
    int32_t FileCount() const { return m_header.FileCount; }
    int64_t ByteTotal() const { return m_header.ByteTotal; }
    int64_t ContainerSize() const { return m_size; }

    // The records (record_walk.h says what each verdict means).
    RecordWalk& Records() { return m_walk; }
    const RecordWalk& Records() const { return m_walk; }

private:
    void StartRecords(const char* key, int64_t consumed);

    ByteSource& m_source;
    int64_t m_size;
    NarrowToUtf16 m_narrowToUtf16;
    ContainerHeader m_header{};
    KeyStreamSpanReader m_spans{m_source, nullptr};
    RecordWalk m_walk;
};

}  // namespace cipher
