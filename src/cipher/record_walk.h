// The record sequence of a container, read over a byte layer (span_layer.h): the file
// records the header counts, each followed by its content, then in a gathered
// container the folder records up to the end of the bytes. Every record is checked
// (entry_record.h) before any of it is used: the entry header before its strings are
// read, the strings before the record is given out, with the relative path it may be
// restored to or the refusal that says why there is none.
//
// The walk neither logs nor opens anything: each call returns a verdict, and the
// caller says what it means to its user. Which bytes a verdict rests on:
//   - End: every file record was read and, in a gathered container, the bytes ended
//     exactly where a folder record would begin (a read of 0 bytes). A single-file
//     container ends after its file record; what may follow is the caller's to judge
//     (Consumed against the size it knows).
//   - EndedEarly: the bytes ended inside a record, inside content, or where a file
//     record was due.
//   - Damaged: an entry header failed its check (Refusal says why); where the next
//     record would begin is unknown, so the walk ends there.
//   - SourceFailed: the source could not be read; it keeps why.
// After any verdict but Record the walk stays where it is and gives the same verdict.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "cipher/container_records.h"
#include "cipher/entry_record.h"
#include "cipher/record_codec.h"
#include "cipher/span_layer.h"

namespace cipher {

// The size of a container whose source does not know it: lengths and sizes are then
// checked only against what the format can hold, and a record that reaches past the
// end is found when its bytes end (EndedEarly).
inline constexpr int64_t kSizeUnknown = -1;

enum class RecordVerdict { Record, End, EndedEarly, Damaged, SourceFailed };

enum class ContentVerdict { Chunk, EndedEarly, SourceFailed };

// One record as the walk gives it out: checked, its strings deciphered.
struct CheckedRecord {
    RecordKind kind = RecordKind::File;
    EntryHeader header{};
    uint8_t path[kStoredNameBufferBytes] = {};    // the stored path string, PathBytes long
    uint8_t base[kStoredNameBufferBytes] = {};    // the stored base string, BaseBytes long
    std::u16string relative;                      // below the destination, backslash-separated
    RecordRefusal refusal = RecordRefusal::None;  // why `relative` is empty

    bool Confined() const { return refusal == RecordRefusal::None; }
    bool WideNames() const { return header.WideNames == 1; }
    int64_t Size() const { return header.Stat.Size; }
    std::span<const uint8_t> PathBytes() const { return {path, header.PathBytes}; }
    std::span<const uint8_t> BaseBytes() const { return {base, header.BaseBytes}; }
};

class RecordWalk {
public:
    // Starts the walk over `spans` right after a container header of `kind` ('Y' or
    // 'N') that counts `fileCount` file records (a negative count as none).
    // `containerSize` is the size of the whole container or kSizeUnknown;
    // `consumed` the bytes before the first record. Narrow stored names are converted
    // by `narrowToUtf16` for their confinement.
    void Start(SpanReader& spans, char kind, int32_t fileCount, int64_t containerSize, int64_t consumed,
               NarrowToUtf16 narrowToUtf16);

    // True while a file record is due next (before End).
    bool FileRecordDue() const { return m_filesLeft > 0; }

    // The next record. Content of the previous file that was not read is passed over
    // first. A refused path is no failure: the record comes with its refusal set,
    // and its content can be passed over.
    RecordVerdict Next(CheckedRecord& record);

    // For a look at the sizes alone: the next file record's entry header, checked,
    // its strings and content passed over in one move. End after the last file record.
    RecordVerdict NextFileSize(int64_t& size);

    // After Damaged: why the entry header was refused.
    RecordRefusal Refusal() const { return m_refusal; }

    // The next chunk of the current file's content (content_spans.h), in plain form
    // into `buffer` (room for kChunkSize bytes); its length in `length`, 0 when no
    // content is left.
    ContentVerdict ReadChunk(uint8_t* buffer, uint32_t& length);
    // Passes over what is left of the current file's content (nothing to do: Chunk).
    ContentVerdict SkipContent();
    int64_t ContentLeft() const { return m_contentLeft; }

    // Bytes of the container read or passed so far, the header included.
    int64_t Consumed() const { return m_consumed; }
    char Kind() const { return m_kind; }

private:
    SpanRead ReadSpan(uint8_t* bytes, std::size_t length);
    RecordVerdict Stop(RecordVerdict verdict);
    RecordVerdict ReadEntryHeader(RecordKind kind, EntryHeader& header);
    int64_t BytesLeft() const;

    SpanReader* m_spans = nullptr;
    NarrowToUtf16 m_narrowToUtf16 = nullptr;
    char m_kind = 0;
    int32_t m_filesLeft = 0;
    int64_t m_size = kSizeUnknown;
    int64_t m_consumed = 0;
    int64_t m_contentLeft = 0;
    RecordRefusal m_refusal = RecordRefusal::None;
    RecordVerdict m_stopped = RecordVerdict::Record;  // Record: not stopped
};

}  // namespace cipher
