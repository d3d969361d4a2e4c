/*
 * Walks the records of a container through a SpanReader. Each record is the 69-byte entry header,
 * then its path and base name, then, for a file, its content, which is read chunk by chunk or
 * skipped. Start must come first. Next, NextFileSize, ReadChunk and SkipContent share the count of
 * files left, the content still unread and the bytes consumed, which bounds the header checks. The
 * first stop is kept in m_stopped and returned by every later call, so the walk never goes on
 * after an error or the end. File records come first; only a gathered container then goes on with
 * folder records.
 */
#include "cipher/record_walk.h"

#include <cstring>
#include <limits>

#include "cipher/content_spans.h"

namespace cipher {

namespace {

RecordVerdict AsRecordVerdict(SpanRead read)
{
    return read == SpanRead::Failed ? RecordVerdict::SourceFailed : RecordVerdict::EndedEarly;
}

ContentVerdict AsContentVerdict(RecordVerdict verdict)
{
    return verdict == RecordVerdict::SourceFailed ? ContentVerdict::SourceFailed : ContentVerdict::EndedEarly;
}

}  // namespace

void RecordWalk::Start(SpanReader& spans, char kind, int32_t fileCount, int64_t containerSize, int64_t consumed,
                       NarrowToUtf16 narrowToUtf16)
{
    m_spans = &spans;
    m_narrowToUtf16 = narrowToUtf16;
    m_kind = kind;
    // A negative file count from the header is taken as no files.
    m_filesLeft = fileCount > 0 ? fileCount : 0;
    m_size = containerSize;
    m_consumed = consumed;
    m_contentLeft = 0;
    m_refusal = RecordRefusal::None;
    m_stopped = RecordVerdict::Record;
}

int64_t RecordWalk::BytesLeft() const
{
    // With the size unknown, the bound is the largest int64, as loose as it can be.
    return m_size == kSizeUnknown ? std::numeric_limits<int64_t>::max() : m_size - m_consumed;
}

SpanRead RecordWalk::ReadSpan(uint8_t* bytes, std::size_t length)
{
    std::size_t got = 0;
    const SpanRead read = m_spans->Read(bytes, length, got);
    // Bytes are counted even on a short read, so the consumed total matches what the reader took.
    m_consumed += static_cast<int64_t>(got);
    return read;
}

RecordVerdict RecordWalk::Stop(RecordVerdict verdict)
{
    m_stopped = verdict;
    return verdict;
}

// The 69 bytes, checked for a record of `kind`. A read of 0 bytes where a folder
// record would begin is the end of a gathered container.
RecordVerdict RecordWalk::ReadEntryHeader(RecordKind kind, EntryHeader& header)
{
    uint8_t bytes[kEntryHeaderBytes] = {};
    const int64_t before = m_consumed;
    const SpanRead read = ReadSpan(bytes, sizeof bytes);
    // Only an Ended read of no bytes at a folder position is a clean end. A partly read header, or
    // a file header that is missing, stops the walk as EndedEarly or SourceFailed.
    if (read == SpanRead::Ended && m_consumed == before && kind == RecordKind::Folder) return Stop(RecordVerdict::End);
    if (read != SpanRead::Whole) return Stop(AsRecordVerdict(read));
    const EntryHeaderCheck check = CheckEntryHeader(bytes, kind, BytesLeft());
    header = check.header;
    if (check.refusal != RecordRefusal::None) {
        m_refusal = check.refusal;
        return Stop(RecordVerdict::Damaged);
    }
    return RecordVerdict::Record;
}

RecordVerdict RecordWalk::Next(CheckedRecord& record)
{
    record = CheckedRecord{};
    if (m_stopped != RecordVerdict::Record) return m_stopped;
    // Content the caller did not read is skipped first, so the next header is read where it
    // begins.
    if (m_contentLeft != 0) {
        const ContentVerdict skipped = SkipContent();
        // SkipContent has already stored the stop verdict, so it is returned as it is.
        if (skipped != ContentVerdict::Chunk) return m_stopped;
    }
    if (m_filesLeft == 0 && m_kind != kGatheredKind) return Stop(RecordVerdict::End);
    record.kind = m_filesLeft > 0 ? RecordKind::File : RecordKind::Folder;
    const RecordVerdict verdict = ReadEntryHeader(record.kind, record.header);
    if (verdict != RecordVerdict::Record) return verdict;

    // Copies of the packed fields: they may lie at odd offsets.
    const uint32_t pathBytes = record.header.PathBytes;
    const uint32_t baseBytes = record.header.BaseBytes;
    SpanRead read = ReadSpan(record.path, pathBytes);
    if (read == SpanRead::Whole) read = ReadSpan(record.base, baseBytes);
    if (read != SpanRead::Whole) return Stop(AsRecordVerdict(read));
    const ConfinedPath confined =
        ConfineStoredNames(record.WideNames(), record.PathBytes(), record.BaseBytes(), m_kind, m_narrowToUtf16);
    record.relative = confined.relative;
    record.refusal = confined.refusal;
    if (record.kind == RecordKind::File) {
        --m_filesLeft;
        // The file's size becomes the content still due; ReadChunk or the next call to Next
        // consumes it.
        m_contentLeft = record.Size();
    }
    return RecordVerdict::Record;
}

RecordVerdict RecordWalk::NextFileSize(int64_t& size)
{
    size = 0;
    if (m_stopped != RecordVerdict::Record) return m_stopped;
    if (m_filesLeft == 0) return Stop(RecordVerdict::End);
    EntryHeader header{};
    const RecordVerdict verdict = ReadEntryHeader(RecordKind::File, header);
    if (verdict != RecordVerdict::Record) return verdict;
    size = header.Stat.Size;
    --m_filesLeft;
    // Only the header is read; the names are skipped along with the content. For example, path 10,
    // base 4 and size 1000 give 1014 bytes to skip.
    m_contentLeft = int64_t(header.PathBytes) + int64_t(header.BaseBytes) + size;
    const ContentVerdict passed = SkipContent();
    return passed == ContentVerdict::Chunk ? RecordVerdict::Record : m_stopped;
}

ContentVerdict RecordWalk::ReadChunk(uint8_t* buffer, uint32_t& length)
{
    length = 0;
    if (m_stopped != RecordVerdict::Record) return AsContentVerdict(m_stopped);
    const uint32_t want = NextChunkLength(static_cast<uint64_t>(m_contentLeft));
    // A want of 0 reads nothing and returns Chunk with length 0.
    if (want == 0) return ContentVerdict::Chunk;
    const SpanRead read = ReadSpan(buffer, want);
    // Stop keeps the verdict for later calls before it becomes a content verdict.
    if (read != SpanRead::Whole) return AsContentVerdict(Stop(AsRecordVerdict(read)));
    m_contentLeft -= want;
    length = want;
    return ContentVerdict::Chunk;
}

ContentVerdict RecordWalk::SkipContent()
{
    if (m_stopped != RecordVerdict::Record) return AsContentVerdict(m_stopped);
    if (m_contentLeft == 0) return ContentVerdict::Chunk;
    int64_t passed = 0;
    // The whole remainder goes to a single Skip, and the bytes it passed are counted even when it
    // stops short.
    const SpanRead read = m_spans->Skip(m_contentLeft, passed);
    m_consumed += passed;
    if (read != SpanRead::Whole) return AsContentVerdict(Stop(AsRecordVerdict(read)));
    // The content left is cleared only after a whole skip; after a failure, m_stopped keeps any
    // later call from going on.
    m_contentLeft = 0;
    return ContentVerdict::Chunk;
}

}  // namespace cipher
