// The format's one reader over a byte source: what the writer writes reads back
// record by record; every way a container can end, break or be refused gives its own
// verdict; each span is one read of the source; and the record walk runs over
// another byte layer unchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cipher/code_page_932.h"
#include "cipher/container_reader.h"
#include "cipher/container_writing.h"
#include "cipher/content_spans.h"
#include "cipher/record_walk.h"

namespace {

using cipher::ContentVerdict;
using cipher::HeaderVerdict;
using cipher::RecordVerdict;

constexpr char kKey[] = "abcd";
constexpr char kHeaderKey[] = "VornaKey";

template <class T> T Copy(T value)
{
    return value;
}

class MemorySink : public cipher::SpanSink {
public:
    bool Write(const void* bytes, std::size_t length) override
    {
        data.append(static_cast<const char*>(bytes), length);
        return true;
    }
    std::string data;
};

// Stored bytes read span by span, as a file is: each call gives what is asked or
// fewer at the end. Counts its calls; can fail a chosen call; `skips` says whether
// it moves its position or leaves skipping to the reading default.
class MemorySource : public cipher::ByteSource {
public:
    explicit MemorySource(std::string bytes) : m_bytes(std::move(bytes)) {}
    std::ptrdiff_t Read(void* bytes, std::size_t length) override
    {
        ++reads;
        lengths.push_back(length);
        if (reads == failRead) return -1;
        const std::size_t got = std::min(length, m_bytes.size() - m_at);
        std::memcpy(bytes, m_bytes.data() + m_at, got);
        m_at += got;
        return static_cast<std::ptrdiff_t>(got);
    }
    std::int64_t Skip(std::int64_t count) override
    {
        if (!skips) return ByteSource::Skip(count);
        ++moves;
        m_at = std::min(m_bytes.size(), m_at + static_cast<std::size_t>(count));
        return count;
    }
    int reads = 0;
    int moves = 0;
    int failRead = 0;  // 0: none fails
    bool skips = true;
    std::vector<std::size_t> lengths;

private:
    std::string m_bytes;
    std::size_t m_at = 0;
};

bool Latin1(std::span<const uint8_t> narrow, std::u16string& wide)
{
    for (uint8_t byte : narrow) wide.push_back(char16_t(byte));
    return true;
}

struct Item {
    std::u16string path;
    std::u16string base;
    std::string content;  // ignored for a folder
    bool folder = false;
};

// A container as the writer writes it: 'Y' with the file records first, then the
// folder records; 'N' with one file.
std::string Written(char kind, const std::vector<Item>& items)
{
    MemorySink sink;
    cipher::ContainerWriter writer(sink, kKey, kHeaderKey);
    int32_t files = 0;
    int64_t total = 0;
    for (const Item& item : items) {
        if (item.folder) continue;
        ++files;
        total += int64_t(item.content.size());
    }
    EXPECT_TRUE(writer.WriteHeader(kind, files, total));
    for (const Item& item : items) {
        cipher::StoredNames names;
        EXPECT_EQ(cipher::ComposeStoredNames(item.path, item.base, names), cipher::NameComposition::Composed);
        cipher::SourceFacts facts;
        facts.folder = item.folder;
        facts.size = item.folder ? 0 : int64_t(item.content.size());
        EXPECT_TRUE(writer.WriteRecord(cipher::MakeEntryHeader(names, facts), names));
        std::string content = item.content;
        for (uint64_t k = 0; k < cipher::ChunkCount(content.size()); ++k) {
            const uint32_t length = cipher::ChunkLength(content.size(), k);
            EXPECT_TRUE(writer.WriteChunk(reinterpret_cast<uint8_t*>(content.data()) + cipher::ChunkOffset(k), length));
        }
    }
    return sink.data;
}

const std::string kLarge = std::string(cipher::kChunkSize, 'x') + "tail";

std::vector<Item> Gathered()
{
    return {{u"C:\\d\\a.txt", u"C:\\d", "alpha"},
            {u"C:\\d\\sub\\big.bin", u"C:\\d", kLarge},
            {u"C:\\d\\sub", u"C:\\d", "", true}};
}

// Reads every record and its content; the verdict that ended the walk.
struct Walked {
    std::vector<std::u16string> relatives;
    std::vector<std::string> contents;
    RecordVerdict end = RecordVerdict::Record;
    ContentVerdict contentEnd = ContentVerdict::Chunk;
};

Walked WalkAll(cipher::RecordWalk& walk)
{
    Walked walked;
    std::vector<uint8_t> buffer(cipher::kChunkSize);
    cipher::CheckedRecord record;
    while ((walked.end = walk.Next(record)) == RecordVerdict::Record) {
        walked.relatives.push_back(record.relative);
        std::string content;
        uint32_t length = 0;
        do {
            walked.contentEnd = walk.ReadChunk(buffer.data(), length);
            content.append(reinterpret_cast<char*>(buffer.data()), length);
        } while (walked.contentEnd == ContentVerdict::Chunk && length > 0);
        walked.contents.push_back(content);
        if (walked.contentEnd != ContentVerdict::Chunk) break;
    }
    return walked;
}

struct Opened {
    MemorySource source;
    cipher::ContainerReader reader;
    Opened(const std::string& bytes, int64_t size) : source(bytes), reader(source, size, Latin1) {}
};

TEST(ContainerReader, WhatTheWriterWroteReadsBackRecordByRecord)
{
    const std::string bytes = Written('Y', Gathered());
    for (const int64_t size : {int64_t(bytes.size()), cipher::kSizeUnknown}) {
        SCOPED_TRACE(size);
        Opened opened(bytes, size);
        ASSERT_EQ(opened.reader.ReadHeader(kHeaderKey), HeaderVerdict::Container);
        EXPECT_EQ(opened.reader.Kind(), 'Y');
        EXPECT_EQ(opened.reader.FileCount(), 2);
        ASSERT_TRUE(opened.reader.ProveKey(kKey));
        const Walked walked = WalkAll(opened.reader.Records());
        EXPECT_EQ(walked.end, RecordVerdict::End);
        EXPECT_EQ(walked.relatives, (std::vector<std::u16string>{u"a.txt", u"sub\\big.bin", u"sub"}));
        EXPECT_EQ(walked.contents, (std::vector<std::string>{"alpha", kLarge, ""}));
        EXPECT_EQ(opened.reader.Records().Consumed(), int64_t(bytes.size()));
    }
}

TEST(ContainerReader, HeaderVerdictsAndTheKeyProof)
{
    const std::string bytes = Written('N', {{u"C:\\d\\a.txt", u"C:\\d", "alpha"}});
    {
        Opened opened(bytes.substr(0, 48), cipher::kSizeUnknown);
        EXPECT_EQ(opened.reader.ReadHeader(kHeaderKey), HeaderVerdict::TooShort);
    }
    {
        Opened opened(bytes, cipher::kSizeUnknown);
        EXPECT_EQ(opened.reader.ReadHeader("OtherKey"), HeaderVerdict::UnknownKind);
    }
    {
        Opened opened(bytes, cipher::kSizeUnknown);
        opened.source.failRead = 1;
        EXPECT_EQ(opened.reader.ReadHeader(kHeaderKey), HeaderVerdict::SourceFailed);
    }
    {
        Opened opened(bytes, cipher::kSizeUnknown);
        ASSERT_EQ(opened.reader.ReadHeader(kHeaderKey), HeaderVerdict::Container);
        EXPECT_FALSE(opened.reader.ProveKey("abce"));
        EXPECT_FALSE(opened.reader.ProveKey("abcd"));  // the check text is gone after the first try
    }
}

// Every span is one read of the source, as the writer wrote it; an empty string is
// not read at all, and content that is not wanted is passed over in one move.
TEST(ContainerReader, EachSpanIsOneReadOfTheSource)
{
    const std::string bytes = Written('Y', {{u"C:\\d\\a.txt", u"C:\\d", "alpha"},
                                            {u"C:\\d\\sub\\big.bin", u"C:\\d", kLarge},
                                            {u"C:\\d\\sub", u"", "", true}});
    Opened opened(bytes, int64_t(bytes.size()));
    ASSERT_EQ(opened.reader.ReadHeader(kHeaderKey), HeaderVerdict::Container);
    ASSERT_TRUE(opened.reader.ProveKey(kKey));
    cipher::RecordWalk& walk = opened.reader.Records();
    cipher::CheckedRecord record;
    std::vector<uint8_t> buffer(cipher::kChunkSize);
    uint32_t length = 0;
    ASSERT_EQ(walk.Next(record), RecordVerdict::Record);
    ASSERT_EQ(walk.ReadChunk(buffer.data(), length), ContentVerdict::Chunk);
    ASSERT_EQ(walk.Next(record), RecordVerdict::Record);  // big.bin, its content passed over
    ASSERT_EQ(walk.Next(record), RecordVerdict::Record);  // the folder, empty base
    ASSERT_EQ(walk.Next(record), RecordVerdict::End);     // a read of 0 bytes
    EXPECT_EQ(opened.source.lengths, (std::vector<std::size_t>{49, 69, 10, 4, 5, 69, 16, 4, 69, 8, 69}));
    EXPECT_EQ(opened.source.moves, 1);
}

// The verdict for every place a container can end or break; the stored bytes are the
// gathered container above, cut or changed.
TEST(ContainerReader, EveryWayAContainerEndsHasItsVerdict)
{
    const std::string whole = Written('Y', Gathered());
    const std::size_t firstRecord = 49;
    const std::size_t secondRecord = firstRecord + 69 + 10 + 4 + 5;
    const std::size_t folderRecord = secondRecord + 69 + 16 + 4 + kLarge.size();
    struct Case {
        const char* what;
        std::size_t cut;  // bytes kept
        bool sizeKnown;
        int failRead;
        RecordVerdict end;
        ContentVerdict contentEnd;
        std::size_t records;  // records given out before the end
    };
    const std::vector<Case> cases = {
        {"whole", whole.size(), true, 0, RecordVerdict::End, ContentVerdict::Chunk, 3},
        {"ends where a folder record would begin", folderRecord, true, 0, RecordVerdict::End, ContentVerdict::Chunk, 2},
        {"ends inside the folder record", folderRecord + 30, true, 0, RecordVerdict::EndedEarly, ContentVerdict::Chunk,
         2},
        {"ends where a file record is due", secondRecord, false, 0, RecordVerdict::EndedEarly, ContentVerdict::Chunk,
         1},
        {"ends inside an entry header", secondRecord + 68, false, 0, RecordVerdict::EndedEarly, ContentVerdict::Chunk,
         1},
        {"ends inside a path", secondRecord + 69 + 3, false, 0, RecordVerdict::EndedEarly, ContentVerdict::Chunk, 1},
        {"size unknown: ends inside content", folderRecord - 1, false, 0, RecordVerdict::Record,
         ContentVerdict::EndedEarly, 2},
        {"size known: content beyond the end is damage", folderRecord - 1, true, 0, RecordVerdict::Damaged,
         ContentVerdict::Chunk, 1},
        {"the source fails in an entry header", whole.size(), true, 6, RecordVerdict::SourceFailed,
         ContentVerdict::Chunk, 1},
        {"the source fails in content", whole.size(), true, 9, RecordVerdict::Record, ContentVerdict::SourceFailed, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Opened opened(whole.substr(0, c.cut), c.sizeKnown ? int64_t(c.cut) : cipher::kSizeUnknown);
        opened.source.failRead = c.failRead;
        ASSERT_EQ(opened.reader.ReadHeader(kHeaderKey), HeaderVerdict::Container);
        ASSERT_TRUE(opened.reader.ProveKey(kKey));
        const Walked walked = WalkAll(opened.reader.Records());
        EXPECT_EQ(walked.end, c.end);
        EXPECT_EQ(walked.contentEnd, c.contentEnd);
        EXPECT_EQ(walked.relatives.size(), c.records);
        if (c.end == RecordVerdict::Damaged) {
            EXPECT_EQ(opened.reader.Records().Refusal(), cipher::RecordRefusal::SizeBeyondContainer);
        }
        // A walk that stopped stays stopped.
        cipher::CheckedRecord record;
        if (c.end != RecordVerdict::Record) EXPECT_EQ(opened.reader.Records().Next(record), c.end);
    }
}

// A single-file container ends after its one record, whatever follows; the bytes
// after it are for the caller to judge from what was consumed.
TEST(ContainerReader, SingleFileContainerEndsAfterItsRecord)
{
    const std::string bytes = Written('N', {{u"C:\\d\\a.txt", u"C:\\d", "alpha"}}) + "junk";
    Opened opened(bytes, int64_t(bytes.size()));
    ASSERT_EQ(opened.reader.ReadHeader(kHeaderKey), HeaderVerdict::Container);
    ASSERT_TRUE(opened.reader.ProveKey(kKey));
    const Walked walked = WalkAll(opened.reader.Records());
    EXPECT_EQ(walked.end, RecordVerdict::End);
    EXPECT_EQ(walked.relatives, std::vector<std::u16string>{u"a.txt"});
    EXPECT_EQ(int64_t(bytes.size()) - opened.reader.Records().Consumed(), 4);
}

// A refused path is no damage: the record comes with its refusal, its content is
// passed over, and the next record follows; also over a source that cannot move.
TEST(ContainerReader, RefusedPathCostsThatRecordOnly)
{
    const std::string bytes = Written(
        'Y', {{u"C:\\d\\..\\evil.txt", u"C:\\d", std::string(5000, 'e')}, {u"C:\\d\\good.txt", u"C:\\d", "good"}});
    for (const bool skips : {true, false}) {
        Opened opened(bytes, int64_t(bytes.size()));
        opened.source.skips = skips;
        ASSERT_EQ(opened.reader.ReadHeader(kHeaderKey), HeaderVerdict::Container);
        ASSERT_TRUE(opened.reader.ProveKey(kKey));
        cipher::CheckedRecord record;
        ASSERT_EQ(opened.reader.Records().Next(record), RecordVerdict::Record);
        EXPECT_EQ(record.refusal, cipher::RecordRefusal::DotComponent);
        EXPECT_TRUE(record.relative.empty());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.path), record.header.PathBytes),
                  "C:\\d\\..\\evil.txt");
        ASSERT_EQ(opened.reader.Records().SkipContent(), ContentVerdict::Chunk);
        ASSERT_EQ(opened.reader.Records().Next(record), RecordVerdict::Record);
        EXPECT_EQ(record.relative, u"good.txt");
        EXPECT_EQ(opened.reader.Records().Next(record), RecordVerdict::End);
    }
}

// The sizes alone: each file record's entry header, its strings and content passed in
// one move; a second reading starts after a header already proven.
TEST(ContainerReader, FileSizesAloneForASecondReading)
{
    const std::string bytes = Written('Y', Gathered());
    MemorySource source(bytes);
    cipher::ContainerReader reader(source, int64_t(bytes.size()), Latin1);
    ASSERT_TRUE(reader.PassProvenHeader('Y', 2, kKey));
    std::vector<int64_t> sizes;
    int64_t size = 0;
    while (reader.Records().NextFileSize(size) == RecordVerdict::Record) sizes.push_back(size);
    EXPECT_EQ(sizes, (std::vector<int64_t>{5, int64_t(kLarge.size())}));
    EXPECT_EQ(source.lengths, (std::vector<std::size_t>{69, 69}));
    EXPECT_EQ(source.moves, 3);  // the header, then each record's rest
}

// The record walk does not know the key stream: the same records stored as plain
// spans read back through a layer that passes them on as they are.
class PlainSpans : public cipher::SpanReader {
public:
    explicit PlainSpans(cipher::ByteSource& source) : m_source(source) {}
    cipher::SpanRead Read(uint8_t* bytes, std::size_t length, std::size_t& got) override
    {
        got = 0;
        if (length == 0) return cipher::SpanRead::Whole;
        const std::ptrdiff_t read = m_source.Read(bytes, length);
        if (read < 0) return cipher::SpanRead::Failed;
        got = std::size_t(read);
        return got == length ? cipher::SpanRead::Whole : cipher::SpanRead::Ended;
    }
    cipher::SpanRead Skip(int64_t count, int64_t& passed) override
    {
        passed = count > 0 ? m_source.Skip(count) : 0;
        return passed == count ? cipher::SpanRead::Whole : cipher::SpanRead::Ended;
    }

private:
    cipher::ByteSource& m_source;
};

class PlainSink : public cipher::SpanSink {
public:
    bool Write(const void* bytes, std::size_t length) override
    {
        data.append(static_cast<const char*>(bytes), length);
        return true;
    }
    std::string data;
};

TEST(RecordWalk, RunsOverAnotherByteLayer)
{
    std::string plain;
    for (const Item& item : Gathered()) {
        cipher::StoredNames names;
        ASSERT_EQ(cipher::ComposeStoredNames(item.path, item.base, names), cipher::NameComposition::Composed);
        cipher::SourceFacts facts;
        facts.folder = item.folder;
        facts.size = int64_t(item.content.size());
        uint8_t header[cipher::kEntryHeaderBytes];
        cipher::EncodeEntryHeader(cipher::MakeEntryHeader(names, facts), header);
        plain += std::string(reinterpret_cast<char*>(header), sizeof header) + names.path + names.base + item.content;
    }
    MemorySource source(plain);
    PlainSpans spans(source);
    cipher::RecordWalk walk;
    walk.Start(spans, 'Y', 2, int64_t(plain.size()), 0, Latin1);
    const Walked walked = WalkAll(walk);
    EXPECT_EQ(walked.end, RecordVerdict::End);
    EXPECT_EQ(walked.relatives, (std::vector<std::u16string>{u"a.txt", u"sub\\big.bin", u"sub"}));
    EXPECT_EQ(walked.contents, (std::vector<std::string>{"alpha", kLarge, ""}));
}

// Restating: the header and an entry header written again in place read back with
// the new counts; a header that cannot record the key is the format's refusal, not
// the sink's failure.
TEST(ContainerWriter, RestatedHeadersReadBack)
{
    std::string bytes = Written('Y', {{u"C:\\d\\a.txt", u"C:\\d", "alpha"}});
    PlainSink start;
    cipher::ContainerWriter writer(start, kKey, kHeaderKey);
    ASSERT_TRUE(writer.RestateHeader(start, 'Y', 7, 12345));
    cipher::StoredNames names;
    ASSERT_EQ(cipher::ComposeStoredNames(u"C:\\d\\a.txt", u"C:\\d", names), cipher::NameComposition::Composed);
    cipher::SourceFacts facts;
    facts.size = 3;
    PlainSink record;
    ASSERT_TRUE(writer.RestateEntryHeader(record, cipher::MakeEntryHeader(names, facts)));
    ASSERT_EQ(start.data.size(), 49u);
    ASSERT_EQ(record.data.size(), 69u);
    bytes.replace(0, 49, start.data);
    bytes.replace(49, 69, record.data);
    Opened opened(bytes, cipher::kSizeUnknown);
    ASSERT_EQ(opened.reader.ReadHeader(kHeaderKey), HeaderVerdict::Container);
    EXPECT_EQ(opened.reader.FileCount(), 7);
    EXPECT_EQ(Copy(opened.reader.ByteTotal()), 12345);
    ASSERT_TRUE(opened.reader.ProveKey(kKey));
    cipher::CheckedRecord read;
    ASSERT_EQ(opened.reader.Records().Next(read), RecordVerdict::Record);
    EXPECT_EQ(read.Size(), 3);

    cipher::ContainerWriter noKey(start, "a key far too long for its check text", kHeaderKey);
    EXPECT_FALSE(noKey.WriteHeader('Y', 0, 0));
    EXPECT_TRUE(noKey.Refused());
    cipher::ContainerWriter nullKey(start, nullptr, kHeaderKey);
    uint8_t span[4] = {1, 2, 3, 4};
    EXPECT_FALSE(nullKey.WriteChunk(span, 4));
    EXPECT_TRUE(nullKey.Refused());
    EXPECT_EQ(span[0], 1);  // left plain, and not written
}

}  // namespace
