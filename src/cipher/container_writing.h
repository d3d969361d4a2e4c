// The one writer of ".smk" containers: the header under the header key, then for each
// record its entry header, path and base strings, and for a file its content in
// chunks, each span stored through the span layer (span_layer.h; in ".smk" every span
// enciphered by itself under the user's key, key_stream_layer.h). When the counts are
// known at the end, the header is restated in place. Where the bytes go is the
// caller's (a file, a memory buffer in a test); the writer neither logs nor opens
// anything, and the key is handed to it.
//
// Layout that a writer keeps (readers count on it):
//   kind 'N': the header (file count 1, byte total = the file's size) and one file;
//   kind 'Y': the header (file count = the file records that follow), every file
//             record with its content, then every folder record, parents before the
//             folders inside them so that a reader can create each in turn.
//
// A format that stores the same records in another byte layer writes them through its
// own SpanWriter in place of the key stream; WriteRecord and WriteChunk stay as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "cipher/container_records.h"
#include "cipher/record_codec.h"
#include "cipher/stored_entry.h"

namespace cipher {

// Receives the stored bytes in order. False when they could not be written; the
// writer then stops and reports false to its caller.
class SpanSink {
public:
    virtual ~SpanSink() = default;
    virtual bool Write(const void* bytes, std::size_t length) = 0;
};

class ContainerWriter {
public:
    // `key` is the user's key, `headerKey` the 8 characters of the header key; both
    // must outlive the writer.
    ContainerWriter(SpanSink& sink, const char* key, const char* headerKey)
        : m_sink(sink), m_key(key), m_headerKey(headerKey)
    {}

    // The writer of the records inside a sealed stream (sealed_records.h): `stream` is
    // the sink that seals them (SealedRun::BeginContainer); spans go to it as they are.
    // Sealed bytes cannot be written again, so the Restate calls refuse.
    static ContainerWriter ForSealedStream(SpanSink& stream) { return ContainerWriter(stream); }

    // The enciphered header, one write. False, writing nothing, when the header cannot
    // record the key (see BuildContainerHeader), or when the sink fails. In a sealed
    // stream: the stream's facts (sealed_records.h) in their place.
    bool WriteHeader(char kind, int32_t fileCount, int64_t byteTotal);

    // The entry header, the path string and the base string of one record, three
    // spans (an empty string is still one empty write). The strings are copied: the
    // caller's stay as they are.
    bool WriteRecord(const EntryHeader& header, std::span<const uint8_t> path, std::span<const uint8_t> base);
    bool WriteRecord(const EntryHeader& header, const StoredNames& names);

    // One content chunk of at most kChunkSize bytes, stored from `chunk` (which is
    // changed in place). False for a longer chunk, which no reader would cut there.
    bool WriteChunk(uint8_t* chunk, uint32_t length);

    // The header again, with the counts known at the end, into `atStart`: a sink that
    // stands at the container's first byte. The same refusals as WriteHeader.
    bool RestateHeader(SpanSink& atStart, char kind, int32_t fileCount, int64_t byteTotal);

    // An entry header again (a file that was stored shorter than its record said),
    // into `atRecord`: a sink that stands at the record's first byte.
    bool RestateEntryHeader(SpanSink& atRecord, const EntryHeader& header);

    // After a false: true when the format refused (a header that cannot record the
    // key, a missing key, an overlong chunk), false when the sink failed.
    bool Refused() const { return m_refused; }

private:
    explicit ContainerWriter(SpanSink& stream) : m_sink(stream), m_key(nullptr), m_headerKey(nullptr), m_plain(true) {}
    bool WriteSpan(SpanSink& sink, uint8_t* bytes, std::size_t length);
    bool Refuse();

    SpanSink& m_sink;
    const char* m_key;
    const char* m_headerKey;
    bool m_plain = false;  // spans stored as they are, into a sealed stream
    bool m_refused = false;
};

}  // namespace cipher
