// Writing a container span by span, in the order of the file: the header under the
// header key, then for each record its entry header, path and base strings, and for
// a file its content in chunks, each span enciphered under the user's key by its own
// call. Where the bytes go is the caller's (a file, a memory buffer in a test).
//
// Layout that a writer keeps (readers count on it):
//   kind 'N': the header (file count 1, byte total = the file's size) and one file;
//   kind 'Y': the header (file count = the file records that follow), every file
//             record with its content, then every folder record, parents before the
//             folders inside them so that a reader can create each in turn.
#pragma once

#include <cstddef>
#include <cstdint>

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

// The enciphered header. False, writing nothing, when the header cannot record the key
// (see BuildContainerHeader) or the sink fails.
bool WriteHeaderSpan(SpanSink& sink, const char* key, const char* headerKey, char kind, int32_t fileCount,
                     int64_t byteTotal);

// The stored form of the header, for a writer that rewrites it in place once the
// final counts are known. False when the header cannot record the key.
bool StoredHeaderBytes(const char* key, const char* headerKey, char kind, int32_t fileCount, int64_t byteTotal,
                       uint8_t (&bytes)[kContainerHeaderBytes]);

// The entry header, the path string and the base string of one record, three spans.
bool WriteRecordSpans(SpanSink& sink, const EntryHeader& header, const StoredNames& names, const char* key);

// One content chunk of at most kChunkSize bytes, enciphered in place, then written.
bool WriteContentChunk(SpanSink& sink, uint8_t* chunk, uint32_t length, const char* key);

}  // namespace cipher
