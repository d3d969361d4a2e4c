/*
 * Checks, one fuzz input at a time, what the sealed container reader promises, and aborts through
 * BrokenPromise when a promise fails. ReadThrough is the shared path: PieceSource hands bytes over
 * in pieces of a chosen size, OpenSealedContainer opens them with the run key FixedRunKey gives,
 * and the stream is drained while its end, fault and verified end are checked against each other.
 * ReadRecipeContainer turns the input into RecipeChunk entries, signs a header and seals chunks to
 * match, then judges what ReadThrough gives by Honest and GivableChunks. WalkSealedRecords seals
 * the whole input as a record stream and walks its records, and ReadSealedBytes runs the three
 * passes in turn.
 */
#include "sealed_reading.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cipher/code_page_932.h"
#include "cipher/content_spans.h"
#include "cipher/crypto_primitives.h"
#include "cipher/sealed_chunk_sink.h"
#include "cipher/sealed_records.h"
#include "cipher/sealed_chunk_nonce.h"
#include "cipher/sealed_header.h"
#include "cipher/sealed_key_cache.h"
#include "cipher/sealed_keys.h"
#include "cipher/sealed_opening.h"

namespace fuzz {
namespace {

using Bytes = std::vector<uint8_t>;

// A recipe holds at most this many chunks: the checks are the same for every chunk.
constexpr std::size_t kMaxChunks = 48;

// Aborts rather than returning, so no later check runs on a state already known to be wrong.
[[noreturn]] void BrokenPromise(const char* what)
{
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

void Expect(bool holds, const char* what)
{
    if (!holds) BrokenPromise(what);
}

// The same run key for every header: the derivation is not what is fuzzed.
class FixedRunKey : public cipher::RunKeySource {
public:
    // Ignores the parameters and fills each key byte from its index alone, so every header gets
    // the same key and the call never fails; the headers signed below use this same key, which is
    // why they open.
    bool RunKeyFor(const cipher::SealedRunParameters&, cipher::crypto::Key256& runKey) override
    {
        for (std::size_t k = 0; k < runKey.Span().size(); ++k) runKey.Span()[k] = uint8_t(0x5A ^ k);
        return true;
    }
};

// Gives its bytes in pieces of a size the input chose.
class PieceSource : public cipher::ByteSource {
public:
    PieceSource(const uint8_t* data, std::size_t size, std::size_t piece) : m_data(data), m_size(size), m_piece(piece)
    {}
    // Takes the least of the length asked, the piece size and what remains, so m_offset never
    // passes m_size and a read at the end returns 0. Example: size 10, piece 4 and requests of 100
    // give 4, 4, 2, then 0 on every later call.
    std::ptrdiff_t Read(void* bytes, std::size_t length) override
    {
        const std::size_t take = std::min({length, m_piece, m_size - m_offset});
        if (take > 0) std::memcpy(bytes, m_data + m_offset, take);
        m_offset += take;
        return std::ptrdiff_t(take);
    }

private:
    const uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_piece;
    std::size_t m_offset = 0;
};

struct Reading {
    cipher::SealedOpenVerdict verdict;
    Bytes plain;
    bool ended = false;
    cipher::SealedStreamFault fault = cipher::SealedStreamFault::None;
};

Reading ReadThrough(const uint8_t* data, std::size_t size, std::size_t piece)
{
    PieceSource source(data, size, piece);
    FixedRunKey keys;
    cipher::SealedOpening opening = cipher::OpenSealedContainer(source, keys);
    Reading reading{opening.verdict, {}};
    if (opening.verdict != cipher::SealedOpenVerdict::Opened) {
        Expect(opening.stream == nullptr, "a refused header gives no stream");
        return reading;
    }
    Expect(opening.stream != nullptr, "an opened header gives a stream");
    uint8_t buffer[1500];
    for (;;) {
        // Asks for piece * 3 + 1 bytes, capped at the buffer, so reads do not line up with the
        // source's pieces: piece 1 asks for 4 bytes, piece 1450 for 1500.
        const std::ptrdiff_t got = opening.stream->Read(buffer, std::min(sizeof buffer, piece * 3 + 1));
        if (got <= 0) {
            // A return of 0 is the stream's end; a negative one is a refusal whose reason Fault
            // gives afterwards.
            reading.ended = got == 0;
            break;
        }
        reading.plain.insert(reading.plain.end(), buffer, buffer + got);
        // Checked after every read, so a reader giving out more bytes than the input holds is
        // caught at the read that does it.
        Expect(reading.plain.size() <= size, "never more plain bytes than were stored");
    }
    reading.fault = opening.stream->Fault();
    // A 0 return, no fault and a verified end must all agree; an end without verification, or a
    // fault after a 0 return, fails here.
    Expect(reading.ended == (reading.fault == cipher::SealedStreamFault::None), "an end exactly when no fault");
    Expect(reading.ended == opening.stream->AtVerifiedEnd(), "an end is a verified end");
    // PieceSource never returns a negative count, so a read failure could only come from the
    // reader itself.
    Expect(reading.fault != cipher::SealedStreamFault::ReadFailed, "memory never fails to read");
    return reading;
}

// One chunk as the recipe asks for it: the number sealed into its nonce, its last flag, its plain
// length, whether a stray byte follows it and whether its tag is flipped after sealing.
struct RecipeChunk {
    uint64_t number;
    bool last;
    std::size_t length;
    bool garbageAfter;
    bool tagFlipped;
};

// The plain bytes of a recipe's chunk `index`: they differ from chunk to chunk.
Bytes ChunkPlain(std::size_t index, std::size_t length)
{
    Bytes plain(length);
    // Chunk 2's byte 3 is 2 * 31 + 3 * 7 + 1 = 84; larger values wrap modulo 256 in the cast.
    for (std::size_t k = 0; k < length; ++k) plain[k] = uint8_t(index * 31 + k * 7 + 1);
    return plain;
}

// Starts at data[1], data[0] being the header's byte. Per chunk one control byte: bit 0 marks it
// last, bit 1 adds one to its number, bit 6 takes two off a number above 0, bit 4 appends a byte,
// bit 5 flips the tag, bits 2-3 choose its length; at most kMaxChunks chunks are read.
std::vector<RecipeChunk> ReadRecipe(const uint8_t* data, std::size_t size, std::size_t chunkBytes)
{
    std::vector<RecipeChunk> chunks;
    std::size_t at = 1;
    while (at < size && chunks.size() < kMaxChunks) {
        const uint8_t control = data[at++];
        // Only looked at here: case 1 alone moves past it, otherwise it is read as the next
        // chunk's control byte; past the input's end it reads as 0.
        const uint8_t argument = at < size ? data[at] : 0;
        RecipeChunk chunk{chunks.size(), (control & 0x01) != 0, chunkBytes, (control & 0x10) != 0,
                          (control & 0x20) != 0};
        if ((control & 0x02) != 0) chunk.number += 1;
        // Example: chunk 3 with bits 1 and 6 set gets 3 + 1 - 2 = 2, a number repeated from an
        // earlier chunk.
        if ((control & 0x40) != 0 && chunk.number > 0) chunk.number -= 2;
        switch ((control >> 2) & 3) {
        case 1:
            // Values 0 and 3 keep a full chunk; 1 takes the argument modulo chunkBytes + 1, any
            // length from 0 to full; 2 makes the chunk empty.
            chunk.length = argument % (chunkBytes + 1);
            ++at;
            break;
        case 2:
            chunk.length = 0;
            break;
        default:
            break;
        }
        chunks.push_back(chunk);
    }
    return chunks;
}

// True when a writer could have made these chunks: numbered 0, 1, ...; only the final one
// marked last; every other one full; the last one not empty unless it is the only one;
// nothing appended, no tag changed.
bool Honest(const std::vector<RecipeChunk>& chunks, std::size_t chunkBytes)
{
    if (chunks.empty()) return false;
    for (std::size_t k = 0; k < chunks.size(); ++k) {
        const RecipeChunk& chunk = chunks[k];
        const bool final = k + 1 == chunks.size();
        if (chunk.number != k || chunk.last != final || chunk.garbageAfter || chunk.tagFlipped) return false;
        if (!final && chunk.length != chunkBytes) return false;
        // An empty last chunk is honest only when it is also the first, as when no bytes were
        // sealed at all.
        if (final && chunk.length == 0 && k > 0) return false;
    }
    return true;
}

// The leading chunks a reader may give before it refuses a dishonest stream: those that
// are full, unmarked, numbered in place, with their tags whole (the first one followed by
// an appended byte is the last of them).
std::size_t GivableChunks(const std::vector<RecipeChunk>& chunks, std::size_t chunkBytes)
{
    std::size_t givable = 0;
    for (const RecipeChunk& chunk : chunks) {
        // Even an honest last chunk stops the count, so its bytes are never counted as givable.
        // Example: full unmarked chunks 0 and 1, then a chunk with a flipped tag, give 2.
        if (chunk.number != givable || chunk.last || chunk.length != chunkBytes || chunk.tagFlipped) break;
        ++givable;
        // The appended byte follows this chunk, so the chunk itself still verifies and counts, but
        // nothing after it does.
        if (chunk.garbageAfter) break;
    }
    return givable;
}

void ReadRecipeContainer(const uint8_t* data, std::size_t size)
{
    if (size == 0) return;
    cipher::SealedHeader header;
    header.run.iterations = cipher::kMinReadableIterations;
    // One of the exponents kMinChunkExponent to kMinChunkExponent + 2, chosen by data[0] % 3, so
    // chunks stay small and a recipe spans many of them.
    header.run.chunkExponent = uint8_t(cipher::kMinChunkExponent + data[0] % 3);
    header.seed[0] = data[0];
    const std::size_t chunkBytes = cipher::SealedChunkBytes(header.run.chunkExponent);
    // Pieces from 1 byte up to 1 + 63 * 23 = 1450, chosen by the top six bits of data[0].
    const std::size_t piece = 1 + (data[0] >> 2) * 23;

    std::array<uint8_t, cipher::kSealedHeaderBytes> stored{};
    // Only the header's leading kSealedFieldBytes feed the key derivation; the signature then
    // covers the stored header, so it opens whatever the chunks hold.
    cipher::WriteSealedHeaderFields(header, stored);
    FixedRunKey fixed;
    cipher::crypto::Key256 runKey;
    cipher::ContainerKeys keys;
    Expect(fixed.RunKeyFor(header.run, runKey) &&
               cipher::DeriveContainerKeys(runKey, std::span(stored).first<cipher::kSealedFieldBytes>(), keys) &&
               cipher::SignSealedHeader(keys.header, stored),
           "the library signs a header");

    const std::vector<RecipeChunk> chunks = ReadRecipe(data, size, chunkBytes);
    Bytes container(stored.begin(), stored.end());
    Bytes written;
    cipher::crypto::Aes256Gcm aead(keys.stream.Span());
    for (std::size_t k = 0; k < chunks.size(); ++k) {
        const RecipeChunk& chunk = chunks[k];
        const Bytes plain = ChunkPlain(k, chunk.length);
        Bytes sealed(chunk.length + cipher::crypto::kGcmTagBytes);
        // The nonce comes from the recipe's number and last flag, not from k, so a renumbered or
        // wrongly marked chunk is sealed properly but under a nonce out of its place.
        Expect(aead.Seal(cipher::SealedChunkNonce(chunk.number, chunk.last), {}, plain, sealed.data(),
                         std::span<uint8_t, 16>(sealed.data() + chunk.length, 16)),
               "the library seals a chunk");
        // Flips the top bit of the tag's last byte after sealing, so this chunk no longer
        // verifies.
        if (chunk.tagFlipped) sealed.back() ^= 0x80;
        container.insert(container.end(), sealed.begin(), sealed.end());
        if (chunk.garbageAfter) container.push_back(uint8_t(k));
        // Holds every chunk's plain bytes in recipe order, even those the reader must refuse; for
        // a dishonest recipe only its leading part is compared.
        written.insert(written.end(), plain.begin(), plain.end());
    }

    const Reading reading = ReadThrough(container.data(), container.size(), piece);
    // The header is signed correctly whatever the chunks are, so it must open on every input.
    Expect(reading.verdict == cipher::SealedOpenVerdict::Opened, "a signed header opens");
    if (Honest(chunks, chunkBytes)) {
        Expect(reading.ended, "an honest stream ends");
        Expect(reading.plain == written, "an honest stream gives back every byte written");
        return;
    }
    // A dishonest recipe must stop in ChangedOrDamaged after giving only whole givable chunks, and
    // those bytes must match the start of written.
    Expect(!reading.ended, "a dishonest stream never ends quietly");
    Expect(reading.fault == cipher::SealedStreamFault::ChangedOrDamaged, "a dishonest stream is changed or damaged");
    Expect(reading.plain.size() % chunkBytes == 0, "only whole chunks are given before a refusal");
    Expect(reading.plain.size() <= GivableChunks(chunks, chunkBytes) * chunkBytes,
           "no chunk at or after the fault is given");
    Expect(std::equal(reading.plain.begin(), reading.plain.end(), written.begin()), "given bytes are those written");
}

// Keeps every byte written in memory and never reports a failure.
class MemorySink : public cipher::SpanSink {
public:
    bool Write(const void* bytes, std::size_t length) override
    {
        const auto* from = static_cast<const uint8_t*>(bytes);
        stored.insert(stored.end(), from, from + length);
        return true;
    }
    Bytes stored;
};

// The input as the plain record stream of a sealed container whose chunks all verify (a
// header signed and the input sealed under the fixed key): the record walk's checks and
// confinement meet whatever records a writer could have sealed.
void WalkSealedRecords(const uint8_t* data, std::size_t size)
{
    cipher::SealedHeader header;
    header.run.iterations = cipher::kMinReadableIterations;
    header.run.chunkExponent = cipher::kMinChunkExponent;
    std::array<uint8_t, cipher::kSealedHeaderBytes> stored{};
    cipher::WriteSealedHeaderFields(header, stored);
    FixedRunKey fixed;
    cipher::crypto::Key256 runKey;
    cipher::ContainerKeys keys;
    Expect(fixed.RunKeyFor(header.run, runKey) &&
               cipher::DeriveContainerKeys(runKey, std::span(stored).first<cipher::kSealedFieldBytes>(), keys) &&
               cipher::SignSealedHeader(keys.header, stored),
           "the library signs a header");
    MemorySink file;
    file.Write(stored.data(), stored.size());
    {
        cipher::SealedChunkSink sink(file, keys.stream, cipher::SealedChunkBytes(header.run.chunkExponent));
        // Write then Finish: the whole input goes in as plain bytes, whatever it holds.
        Expect(sink.Write(data, size) && sink.Finish(), "the library seals the stream");
    }

    PieceSource source(file.stored.data(), file.stored.size(), 1 + size % 211);
    cipher::SealedContainerReader reader(source, cipher::Cp932ToUtf16);
    const cipher::SealedRecordsVerdict opened = reader.Open(fixed);
    if (opened != cipher::SealedRecordsVerdict::Opened) {
        // Every chunk verifies, so the only refusal allowed is ChangedOrDamaged; any other verdict
        // breaks the promise.
        Expect(opened == cipher::SealedRecordsVerdict::ChangedOrDamaged, "a sealed stream opens or its facts are none");
        return;
    }
    cipher::RecordWalk& walk = reader.Records();
    std::vector<uint8_t> chunk(cipher::kChunkSize);
    int64_t content = 0;
    // At most 10000 records, so a stream of many tiny records still ends the run.
    for (int step = 0; step < 10000; ++step) {
        cipher::CheckedRecord record;
        const cipher::RecordVerdict verdict = walk.Next(record);
        Expect(verdict != cipher::RecordVerdict::SourceFailed, "a stream whose chunks verify never fails");
        if (verdict != cipher::RecordVerdict::Record) break;
        Expect(record.Confined() == !record.relative.empty(), "a record has a place or a refusal");
        Expect(record.Size() >= 0, "no negative size is given out");
        // Odd steps leave their content unread, so the next call to Next has to pass over it.
        if (step % 2 == 1) continue;  // every other file's content passed over
        uint32_t length = 0;
        while (walk.ReadChunk(chunk.data(), length) == cipher::ContentVerdict::Chunk && length != 0) {
            content += length;
            // content sums all records read, so a reader giving bytes more than once is caught
            // once the total passes the sealed size.
            Expect(content <= int64_t(size), "never more content than was sealed");
        }
    }
}

}  // namespace

void ReadSealedBytes(const uint8_t* data, std::size_t size)
{
    // Pieces of 1 to 97 bytes, chosen by the input's size, for the input read as stored bytes.
    const Reading raw = ReadThrough(data, size, 1 + (size % 97));
    // Without the fixed key's MAC no header opens, so no plain byte comes out of raw input
    // unless it carries one.
    if (raw.verdict != cipher::SealedOpenVerdict::Opened) Expect(raw.plain.empty(), "a refused header gives nothing");
    ReadRecipeContainer(data, size);
    WalkSealedRecords(data, size);
}

}  // namespace fuzz
