// Tampering with a sealed container, case by case: a bit flipped in the header, the salt,
// the seed, the MAC, in each kind of chunk and its tag; cut at a chunk boundary or inside
// one; two chunks swapped; bytes appended; the last-chunk flag moved (chunks sealed anew
// under the container's own stream key, as only someone with the passphrase could). Each
// is refused, and no byte of a chunk that failed is ever given out: what a reader got
// before the refusal is the plain bytes of the chunks before it, nothing more.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>

#include "cipher/sealed_chunk_nonce.h"
#include "cipher/sealed_keys.h"
#include "cipher/sealed_run.h"
#include "sealed_test_support.h"

namespace {

using cipher::SealedOpenVerdict;
using cipher::SealedStreamFault;
using sealed_test::Bytes;
using sealed_test::BytesOf;
using sealed_test::kTestChunkBytes;
using sealed_test::kTestStoredChunkBytes;

constexpr char kPassphrase[] = "tamper-proof passphrase";
constexpr std::size_t kHeader = cipher::kSealedHeaderBytes;
// Three full chunks and a last one of 100 bytes.
constexpr std::size_t kPlainBytes = 3 * kTestChunkBytes + 100;

std::size_t ChunkOffset(std::size_t chunk)
{
    return kHeader + chunk * kTestStoredChunkBytes;
}

// Seals chosen chunks under a container's own stream key: what a writer with the
// passphrase could store, in any order and with any flags.
class ChunkForger {
public:
    explicit ChunkForger(const Bytes& container)
    {
        cipher::SealedHeader header;
        EXPECT_EQ(cipher::ReadSealedHeaderFields(container, header), cipher::SealedHeaderCheck::Recognised);
        cipher::crypto::Key256 runKey;
        cipher::ContainerKeys keys;
        EXPECT_TRUE(cipher::DeriveRunKey(BytesOf(kPassphrase), header.run, runKey));
        EXPECT_TRUE(cipher::DeriveContainerKeys(runKey, std::span(container).first<cipher::kSealedFieldBytes>(), keys));
        m_streamKey = keys.stream;
        m_header.assign(container.begin(), container.begin() + kHeader);
    }

    struct Chunk {
        uint64_t number;
        bool last;
        std::size_t plainOffset;
        std::size_t plainLength;
    };

    // The header followed by `chunks`, each the given piece of `plain`.
    Bytes Container(const Bytes& plain, const std::vector<Chunk>& chunks) const
    {
        cipher::crypto::Aes256Gcm aead(m_streamKey.Span());
        Bytes stored = m_header;
        for (const Chunk& chunk : chunks) {
            const cipher::ChunkNonce nonce = cipher::SealedChunkNonce(chunk.number, chunk.last);
            Bytes sealed(chunk.plainLength + 16);
            EXPECT_TRUE(aead.Seal(nonce, {}, std::span(plain).subspan(chunk.plainOffset, chunk.plainLength),
                                  sealed.data(), std::span<uint8_t, 16>(sealed.data() + chunk.plainLength, 16)));
            stored.insert(stored.end(), sealed.begin(), sealed.end());
        }
        return stored;
    }

private:
    cipher::crypto::Key256 m_streamKey;
    Bytes m_header;
};

struct Tampering {
    const char* name;
    std::function<Bytes(const Bytes& stored, const Bytes& plain, const ChunkForger& forger)> change;
    // Refused at the header, or at the stream after this many whole chunks were given.
    bool refusedAtHeader;
    std::size_t chunksGivenFirst;
};

Bytes FlipBit(Bytes stored, std::size_t offset, int bit = 0)
{
    stored.at(offset) ^= uint8_t(1u << bit);
    return stored;
}

// The stored bytes from..to of each range in turn (to == kEnd: to the end).
constexpr std::size_t kEnd = SIZE_MAX;
struct Range {
    std::size_t from, to;
};
Bytes Pieces(const Bytes& stored, std::initializer_list<Range> ranges)
{
    Bytes pieced;
    for (const Range& range : ranges) {
        for (std::size_t k = range.from; k < std::min(range.to, stored.size()); ++k) pieced.push_back(stored[k]);
    }
    return pieced;
}

Bytes Honest(const Bytes& plain, const ChunkForger& forger, std::size_t lastOffset = 3)
{
    std::vector<ChunkForger::Chunk> chunks;
    for (std::size_t k = 0; k < lastOffset; ++k) chunks.push_back({k, false, k * kTestChunkBytes, kTestChunkBytes});
    chunks.push_back({lastOffset, true, lastOffset * kTestChunkBytes, plain.size() - lastOffset * kTestChunkBytes});
    return forger.Container(plain, chunks);
}

const Tampering kTamperings[] = {
    {"magic", [](const Bytes& s, const Bytes&, const ChunkForger&) { return FlipBit(s, 1); }, true, 0},
    {"version", [](const Bytes& s, const Bytes&, const ChunkForger&) { return FlipBit(s, 8); }, true, 0},
    {"chunk size", [](const Bytes& s, const Bytes&, const ChunkForger&) { return FlipBit(s, 11); }, true, 0},
    {"iterations", [](const Bytes& s, const Bytes&, const ChunkForger&) { return FlipBit(s, 12, 3); }, true, 0},
    {"salt", [](const Bytes& s, const Bytes&, const ChunkForger&) { return FlipBit(s, 20, 7); }, true, 0},
    {"seed", [](const Bytes& s, const Bytes&, const ChunkForger&) { return FlipBit(s, 40, 2); }, true, 0},
    {"header MAC", [](const Bytes& s, const Bytes&, const ChunkForger&) { return FlipBit(s, 79, 6); }, true, 0},
    {"first chunk", [](const Bytes& s, const Bytes&, const ChunkForger&) { return FlipBit(s, ChunkOffset(0)); }, false,
     0},
    {"middle chunk", [](const Bytes& s, const Bytes&, const ChunkForger&) { return FlipBit(s, ChunkOffset(1) + 200); },
     false, 1},
    {"middle chunk's tag",
     [](const Bytes& s, const Bytes&, const ChunkForger&) { return FlipBit(s, ChunkOffset(2) - 1, 7); }, false, 1},
    {"last chunk", [](const Bytes& s, const Bytes&, const ChunkForger&) { return FlipBit(s, ChunkOffset(3) + 50); },
     false, 3},
    {"last chunk's tag", [](const Bytes& s, const Bytes&, const ChunkForger&) { return FlipBit(s, s.size() - 1); },
     false, 3},
    {"cut after the header",
     [](const Bytes& s, const Bytes&, const ChunkForger&) {
         return Pieces(s, {{0, kHeader}});
     },
     false, 0},
    {"cut at a chunk boundary",
     [](const Bytes& s, const Bytes&, const ChunkForger&) {
         return Pieces(s, {{0, ChunkOffset(2)}});
     },
     false, 1},
    {"cut inside a chunk",
     [](const Bytes& s, const Bytes&, const ChunkForger&) {
         return Pieces(s, {{0, ChunkOffset(2) + 100}});
     },
     false, 2},
    {"last chunk's tag cut",
     [](const Bytes& s, const Bytes&, const ChunkForger&) {
         return Pieces(s, {{0, s.size() - 1}});
     },
     false, 3},
    {"two chunks swapped",
     [](const Bytes& s, const Bytes&, const ChunkForger&) {
         return Pieces(s, {{0, ChunkOffset(0)},
                           {ChunkOffset(1), ChunkOffset(2)},
                           {ChunkOffset(0), ChunkOffset(1)},
                           {ChunkOffset(2), kEnd}});
     },
     false, 0},
    {"a chunk repeated",
     [](const Bytes& s, const Bytes&, const ChunkForger&) {
         return Pieces(s, {{0, ChunkOffset(2)}, {ChunkOffset(1), kEnd}});
     },
     false, 2},
    {"a chunk dropped",
     [](const Bytes& s, const Bytes&, const ChunkForger&) {
         return Pieces(s, {{0, ChunkOffset(1)}, {ChunkOffset(2), kEnd}});
     },
     false, 1},
    {"one byte appended",
     [](const Bytes& s, const Bytes&, const ChunkForger&) {
         return Pieces(s, {{0, kEnd}, {kHeader, kHeader + 1}});
     },
     false, 3},
    {"the last chunk appended again",
     [](const Bytes& s, const Bytes&, const ChunkForger&) {
         return Pieces(s, {{0, kEnd}, {ChunkOffset(3), kEnd}});
     },
     false, 3},
    {"the last chunk moved before another",
     [](const Bytes& s, const Bytes&, const ChunkForger&) {
         return Pieces(s, {{0, ChunkOffset(2)}, {ChunkOffset(3), kEnd}, {ChunkOffset(2), ChunkOffset(3)}});
     },
     false, 2},
    {"last flag on a middle chunk, the rest kept",
     [](const Bytes&, const Bytes& p, const ChunkForger& f) {
         return f.Container(p, {{0, false, 0, kTestChunkBytes},
                                {1, true, kTestChunkBytes, kTestChunkBytes},
                                {2, false, 2 * kTestChunkBytes, kTestChunkBytes},
                                {3, true, 3 * kTestChunkBytes, 100}});
     },
     false, 1},
    {"no chunk marked last",
     [](const Bytes&, const Bytes& p, const ChunkForger& f) {
         return f.Container(p, {{0, false, 0, kTestChunkBytes},
                                {1, false, kTestChunkBytes, kTestChunkBytes},
                                {2, false, 2 * kTestChunkBytes, kTestChunkBytes},
                                {3, false, 3 * kTestChunkBytes, 100}});
     },
     false, 3},
    {"an empty last chunk after full ones",
     [](const Bytes&, const Bytes& p, const ChunkForger& f) {
         return f.Container(p, {{0, false, 0, kTestChunkBytes},
                                {1, false, kTestChunkBytes, kTestChunkBytes},
                                {2, false, 2 * kTestChunkBytes, kTestChunkBytes},
                                {3, true, 0, 0}});
     },
     false, 3},
    {"a short chunk that is not the last",
     [](const Bytes&, const Bytes& p, const ChunkForger& f) {
         return f.Container(p, {{0, false, 0, 100}, {1, true, 100, kTestChunkBytes}});
     },
     false, 0},
    {"chunks numbered from 1",
     [](const Bytes&, const Bytes& p, const ChunkForger& f) {
         return f.Container(p, {{1, false, 0, kTestChunkBytes}, {2, true, kTestChunkBytes, 100}});
     },
     false, 0},
};

class SealedTampering : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(run.Start(BytesOf(kPassphrase), sealed_test::TestSettings()));
        plain = sealed_test::Pattern(kPlainBytes);
        stored = sealed_test::SealWith(run, plain);
        ASSERT_EQ(stored.size(), ChunkOffset(3) + 100 + 16);
    }
    cipher::SealedRun run;
    Bytes plain;
    Bytes stored;
};

// The forger is sound: sealing the chunks as the writer does opens, byte for byte, so the
// refusals below come from the changes and not from the forger.
TEST_F(SealedTampering, TheForgersHonestContainerOpens)
{
    const ChunkForger forger(stored);
    const Bytes honest = Honest(plain, forger);
    EXPECT_EQ(honest, stored) << "same key and nonces give the same bytes";
    const sealed_test::ReadBack back = sealed_test::ReadAll(honest, kPassphrase);
    EXPECT_TRUE(back.ended);
    EXPECT_EQ(back.plain, plain);
}

TEST_F(SealedTampering, EveryCaseIsRefusedAndNothingUnverifiedIsGiven)
{
    const ChunkForger forger(stored);
    cipher::PassphraseKeyCache keys(BytesOf(kPassphrase));
    for (const Tampering& tampering : kTamperings) {
        SCOPED_TRACE(tampering.name);
        const Bytes changed = tampering.change(stored, plain, forger);
        for (std::size_t piece : {std::size_t(1), std::size_t(300), std::size_t(5000)}) {
            const sealed_test::ReadBack back = sealed_test::ReadAll(changed, keys, piece);
            EXPECT_FALSE(back.ended) << "read in pieces of " << piece;
            if (tampering.refusedAtHeader) {
                EXPECT_NE(back.verdict, SealedOpenVerdict::Opened);
            } else {
                EXPECT_EQ(back.verdict, SealedOpenVerdict::Opened);
                EXPECT_EQ(back.fault, SealedStreamFault::ChangedOrDamaged);
            }
            const Bytes given(plain.begin(),
                              plain.begin() + std::ptrdiff_t(tampering.chunksGivenFirst * kTestChunkBytes));
            EXPECT_EQ(back.plain, given) << "read in pieces of " << piece;
        }
    }
}

// A chunk of another container of the same run (same run key, its own seed) does not
// open in this one.
TEST_F(SealedTampering, AChunkFromAnotherContainerOfTheRunIsRefused)
{
    const Bytes other = sealed_test::SealWith(run, plain);
    Bytes mixed = stored;
    std::copy(other.begin() + std::ptrdiff_t(ChunkOffset(1)), other.begin() + std::ptrdiff_t(ChunkOffset(2)),
              mixed.begin() + std::ptrdiff_t(ChunkOffset(1)));
    const sealed_test::ReadBack back = sealed_test::ReadAll(mixed, kPassphrase);
    EXPECT_EQ(back.fault, SealedStreamFault::ChangedOrDamaged);
    EXPECT_EQ(back.plain, Bytes(plain.begin(), plain.begin() + std::ptrdiff_t(kTestChunkBytes)));
}

// The stream belongs to its header: a header taken from another container of the run
// (a valid MAC of its own) in front of this stream opens, but the stream does not.
TEST_F(SealedTampering, AnotherContainersHeaderDoesNotOpenThisStream)
{
    const Bytes other = sealed_test::SealWith(run, plain);
    Bytes mixed = stored;
    std::copy(other.begin(), other.begin() + kHeader, mixed.begin());
    const sealed_test::ReadBack back = sealed_test::ReadAll(mixed, kPassphrase);
    EXPECT_EQ(back.verdict, SealedOpenVerdict::Opened);
    EXPECT_EQ(back.fault, SealedStreamFault::ChangedOrDamaged);
    EXPECT_TRUE(back.plain.empty());
}

}  // namespace

namespace {

// The stream key names every header field, not only the seed: a header signed anew with
// another chunk size (by someone holding the passphrase) does not carry the old stream,
// even one short enough to parse under either size.
TEST(SealedStreamBinding, AHeaderSignedAnewDoesNotCarryTheOldStream)
{
    cipher::SealedRun run;
    ASSERT_TRUE(run.Start(BytesOf(kPassphrase), sealed_test::TestSettings()));
    const Bytes plain = sealed_test::Pattern(100);
    const Bytes stored = sealed_test::SealWith(run, plain);
    cipher::SealedHeader header;
    ASSERT_EQ(cipher::ReadSealedHeaderFields(stored, header), cipher::SealedHeaderCheck::Recognised);
    cipher::crypto::Key256 runKey;
    ASSERT_TRUE(cipher::DeriveRunKey(BytesOf(kPassphrase), header.run, runKey));

    header.run.chunkExponent += 1;
    std::array<uint8_t, cipher::kSealedHeaderBytes> resigned{};
    cipher::WriteSealedHeaderFields(header, resigned);
    cipher::ContainerKeys keys;
    ASSERT_TRUE(cipher::DeriveContainerKeys(runKey, std::span(resigned).first<cipher::kSealedFieldBytes>(), keys));
    ASSERT_TRUE(cipher::SignSealedHeader(keys.header, resigned));
    Bytes changed(resigned.begin(), resigned.end());
    changed.insert(changed.end(), stored.begin() + std::ptrdiff_t(kHeader), stored.end());

    const sealed_test::ReadBack back = sealed_test::ReadAll(changed, kPassphrase);
    EXPECT_EQ(back.verdict, SealedOpenVerdict::Opened);
    EXPECT_EQ(back.fault, SealedStreamFault::ChangedOrDamaged);
    EXPECT_TRUE(back.plain.empty());
}

}  // namespace
