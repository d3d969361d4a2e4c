// The records of a container inside a sealed stream, and their one reader.
//
// The sealed stream (sealed_header.h) carries, as plain bytes:
//     16 bytes of facts: kind ('Y' gathered, 'N' single-file), 3 zero bytes, the file
//        count (4 bytes) and the byte total of the files (8 bytes), little-endian;
//     then the same records as a ".smk" container (entry header, path and base strings,
//        content), in the same order, each span stored as it is (plain_span_layer.h).
// The facts stand where ".smk" has its header; the writer writes them once, at the start,
// for sealed bytes cannot be written again: a run that makes a sealed container knows
// its counts before it begins (smk writes the container again when they change).
//
// The reader opens the header against the passphrase before anything else, then walks
// the records with the same checks and confinement as ".smk" (record_walk.h); the walk's
// bytes come only from chunks that verified.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "cipher/byte_source.h"
#include "cipher/plain_span_layer.h"
#include "cipher/record_walk.h"
#include "cipher/sealed_opening.h"

namespace cipher {

inline constexpr std::size_t kSealedFactsBytes = 16;

// False when the kind is neither 'Y' nor 'N', or a count is negative.
bool EncodeSealedFacts(char kind, int32_t fileCount, int64_t byteTotal, uint8_t (&facts)[kSealedFactsBytes]);
bool DecodeSealedFacts(const uint8_t (&facts)[kSealedFactsBytes], char& kind, int32_t& fileCount, int64_t& byteTotal);

// What became of opening a sealed container's records.
enum class SealedRecordsVerdict {
    Opened,
    NotSealed,         // not this format's header
    NewerVersion,      // a version or key derivation this program does not know
    OutOfBounds,       // parameters no container of this program has: crafted
    KeyRefused,        // the passphrase does not open the header, or the header was changed
    ChangedOrDamaged,  // the first chunk did not verify, or its facts are no facts of a writer
    ReadFailed,        // the source failed (it keeps why)
    LibraryFailed,     // the cryptographic library failed
};

class SealedContainerReader {
public:
    // `source` gives the container from its first byte and must outlive the reader.
    // Narrow stored names are converted by `narrowToUtf16` for their confinement.
    SealedContainerReader(ByteSource& source, NarrowToUtf16 narrowToUtf16)
        : m_source(source), m_narrowToUtf16(narrowToUtf16)
    {}

    // Reads and proves the header (the run key from `keys`), then the facts from the
    // first chunk, and starts the records.
    SealedRecordsVerdict Open(RunKeySource& keys);

    char Kind() const { return m_kind; }
    int32_t FileCount() const { return m_fileCount; }
    int64_t ByteTotal() const { return m_byteTotal; }

    RecordWalk& Records() { return m_walk; }
    const RecordWalk& Records() const { return m_walk; }

    // After a verdict of SourceFailed from the walk: what failed (a chunk that did not
    // verify is ChangedOrDamaged).
    SealedStreamFault Fault() const { return m_stream ? m_stream->Fault() : SealedStreamFault::None; }

    // True when every byte of the stream was read and its last chunk verified; reads on
    // (verifying) to find out. A caller whose records ended proves with it that nothing
    // follows them.
    bool AtVerifiedEnd() { return m_stream && m_stream->AtVerifiedEnd(); }

    uint64_t VerifiedChunks() const { return m_stream ? m_stream->VerifiedChunks() : 0; }
    const SealedHeader& Header() const { return m_header; }

private:
    ByteSource& m_source;
    NarrowToUtf16 m_narrowToUtf16;
    SealedHeader m_header{};
    std::unique_ptr<SealedChunkSource> m_stream;
    std::unique_ptr<PlainSpanReader> m_spans;
    RecordWalk m_walk;
    char m_kind = 0;
    int32_t m_fileCount = 0;
    int64_t m_byteTotal = 0;
};

}  // namespace cipher
