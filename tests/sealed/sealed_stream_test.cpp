// The sealed stream gives back exactly the plain bytes written, whatever the pieces, and
// its faults are told apart from an end and from each other.
#include <gtest/gtest.h>

#include "cipher/sealed_chunk_sink.h"
#include "cipher/sealed_chunk_source.h"
#include "cipher/sealed_opening.h"
#include "cipher/sealed_run.h"
#include "sealed_test_support.h"

namespace {

using cipher::SealedOpenVerdict;
using cipher::SealedStreamFault;
using sealed_test::Bytes;
using sealed_test::BytesOf;
using sealed_test::kTestChunkBytes;
using sealed_test::kTestStoredChunkBytes;

// BytesOf reads this literal through a string_view, so the passphrase is the literal's bytes up to
// its terminating NUL, with the non-ASCII characters taking several bytes each.
constexpr char kPassphrase[] = "パスフレーズ long enough";

class SealedStream : public testing::Test {
protected:
    // Each test of this fixture needs a started run, because SealWith and BeginContainer give
    // nothing from an unstarted one; the ASSERT stops the test at once if Start fails.
    void SetUp() override { ASSERT_TRUE(run.Start(BytesOf(kPassphrase), sealed_test::TestSettings())); }
    cipher::SealedRun run;
};

TEST_F(SealedStream, RoundTripsEveryLengthAroundTheChunkSize)
{
    const std::size_t n = kTestChunkBytes;
    // The lengths sit around the chunk size n: empty, one byte, one short of a chunk, exactly one
    // chunk, one past it, two whole chunks, and a ragged fourth chunk.
    for (std::size_t length : {std::size_t(0), std::size_t(1), n - 1, n, n + 1, 2 * n, 3 * n + 5}) {
        // The same piece size is used for writing in SealWith and for reading in ReadAll, so
        // writes and reads of 1 and 7 bytes cross chunk boundaries, and 5n takes several chunks in
        // one call.
        for (std::size_t piece : {std::size_t(1), std::size_t(7), n, 5 * n}) {
            // Seeding with length + 1 gives every length its own bytes.
            const Bytes plain = sealed_test::Pattern(length, uint32_t(length + 1));
            const Bytes stored = sealed_test::SealWith(run, plain, piece);
            // Every chunk full but the last, which is never empty unless all is.
            const std::size_t chunks = length == 0 ? 1 : (length + n - 1) / n;
            // Each chunk adds a 16-byte tag. For length n + 1, chunks = (2n) / n = 2, so the size
            // is header + n + 1 + 32. For length 0 there is still one empty chunk, giving header +
            // 16.
            EXPECT_EQ(stored.size(), cipher::kSealedHeaderBytes + length + 16 * chunks) << length << "/" << piece;

            const sealed_test::ReadBack back = sealed_test::ReadAll(stored, kPassphrase, piece);
            EXPECT_EQ(back.verdict, SealedOpenVerdict::Opened);
            EXPECT_EQ(back.plain, plain) << length << "/" << piece;
            EXPECT_TRUE(back.ended);
            EXPECT_EQ(back.fault, SealedStreamFault::None);
        }
    }
}

TEST_F(SealedStream, AtVerifiedEndHoldsOnlyAfterTheLastChunkAndItsLastByte)
{
    const Bytes plain = sealed_test::Pattern(2 * kTestChunkBytes + 10);
    const Bytes stored = sealed_test::SealWith(run, plain);
    cipher::PassphraseKeyCache keys(BytesOf(kPassphrase));
    sealed_test::MemorySource source(stored);
    cipher::SealedOpening opening = cipher::OpenSealedContainer(source, keys);
    ASSERT_NE(opening.stream, nullptr);
    // The buffer is one byte short of all the plain bytes. Even so, the first Read gives back a
    // single chunk, so a Read hands out at most one verified chunk.
    Bytes buffer(plain.size() - 1);
    ASSERT_EQ(opening.stream->Read(buffer.data(), buffer.size()), std::ptrdiff_t(kTestChunkBytes));
    EXPECT_FALSE(opening.stream->AtVerifiedEnd());
    std::size_t read = kTestChunkBytes;
    while (read < plain.size() - 1) read += std::size_t(opening.stream->Read(buffer.data(), plain.size() - 1 - read));
    // All chunks have been taken in by now, but AtVerifiedEnd also waits for the last byte to be
    // given out.
    EXPECT_FALSE(opening.stream->AtVerifiedEnd()) << "one byte is still to be read";
    ASSERT_EQ(opening.stream->Read(buffer.data(), 1), 1);
    EXPECT_EQ(buffer[0], plain.back());
    EXPECT_TRUE(opening.stream->AtVerifiedEnd());
    // Once the verified end is reached, Read keeps returning 0 rather than a fault.
    EXPECT_EQ(opening.stream->Read(buffer.data(), 1), 0);
}

// A failing source below is its own fault, not "changed": the message differs.
TEST_F(SealedStream, AFailedReadIsNotTakenForDamage)
{
    const Bytes stored = sealed_test::SealWith(run, sealed_test::Pattern(3 * kTestChunkBytes));
    cipher::PassphraseKeyCache keys(BytesOf(kPassphrase));
    sealed_test::MemorySource source(stored);
    // This failure point lets the whole first stored chunk through and fails 20 bytes into the
    // second. So the first Read yields one full chunk, and the second returns -1 with a fault of
    // its own.
    source.failAt = cipher::kSealedHeaderBytes + kTestStoredChunkBytes + 20;
    cipher::SealedOpening opening = cipher::OpenSealedContainer(source, keys);
    ASSERT_NE(opening.stream, nullptr);
    Bytes buffer(4 * kTestChunkBytes);
    EXPECT_EQ(opening.stream->Read(buffer.data(), buffer.size()), std::ptrdiff_t(kTestChunkBytes));
    EXPECT_EQ(opening.stream->Read(buffer.data(), buffer.size()), -1);
    EXPECT_EQ(opening.stream->Fault(), SealedStreamFault::ReadFailed);

    sealed_test::MemorySource failsAtOnce(stored);
    // Ten bytes fall inside the header, so the failure is reported by the opening itself, before
    // any stream exists.
    failsAtOnce.failAt = 10;
    EXPECT_EQ(cipher::OpenSealedContainer(failsAtOnce, keys).verdict, SealedOpenVerdict::ReadFailed);
}

TEST_F(SealedStream, AFailedWriteStopsTheSink)
{
    sealed_test::MemorySink sink;
    sink.failAfterWrites = 2;  // the header and one chunk
    auto stream = run.BeginContainer(sink);
    ASSERT_NE(stream, nullptr);
    const Bytes plain = sealed_test::Pattern(4 * kTestChunkBytes);
    // MemorySink refuses its third Write, so this call fails at the second chunk.
    EXPECT_FALSE(stream->Write(plain.data(), plain.size()));
    // After one failed write, the stream refuses every later Write and Finish, even though the
    // sink would take nothing new anyway.
    EXPECT_FALSE(stream->Write(plain.data(), 1));
    EXPECT_FALSE(stream->Finish());
    // Only the header and the one chunk written before the failure reach the sink.
    EXPECT_EQ(sink.data.size(), cipher::kSealedHeaderBytes + kTestStoredChunkBytes);
}

TEST_F(SealedStream, NothingIsTakenAfterFinish)
{
    sealed_test::MemorySink sink;
    auto stream = run.BeginContainer(sink);
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(stream->Write("abc", 3));
    ASSERT_TRUE(stream->Finish());
    // A finished stream takes no more bytes, and a second Finish also returns false; the stored
    // container still holds only "abc".
    EXPECT_FALSE(stream->Write("d", 1));
    EXPECT_FALSE(stream->Finish());
    EXPECT_EQ(sealed_test::ReadAll(sink.data, kPassphrase).plain, BytesOf("abc"));
}

// A writer that stops without Finish (a crash, a cancelled run) leaves a stream that a
// reader refuses as cut, even though every chunk in it is sound.
TEST_F(SealedStream, AnUnfinishedStreamIsRefused)
{
    sealed_test::MemorySink sink;
    auto stream = run.BeginContainer(sink);
    ASSERT_NE(stream, nullptr);
    const Bytes plain = sealed_test::Pattern(3 * kTestChunkBytes);
    ASSERT_TRUE(stream->Write(plain.data(), plain.size()));
    const sealed_test::ReadBack back = sealed_test::ReadAll(sink.data, kPassphrase);
    EXPECT_EQ(back.verdict, SealedOpenVerdict::Opened);
    EXPECT_FALSE(back.ended);
    EXPECT_EQ(back.fault, SealedStreamFault::ChangedOrDamaged);
    // Of three chunks written without Finish, the reader gives out only the first chunk's plain
    // bytes before it refuses.
    EXPECT_EQ(back.plain, Bytes(plain.begin(), plain.begin() + std::ptrdiff_t(kTestChunkBytes)));
}

TEST(SealedKeyCache, OneDerivationOpensEveryContainerOfARun)
{
    cipher::SealedRun first, second;
    ASSERT_TRUE(first.Start(BytesOf(kPassphrase), sealed_test::TestSettings()));
    ASSERT_TRUE(second.Start(BytesOf(kPassphrase), sealed_test::TestSettings()));
    cipher::PassphraseKeyCache keys(BytesOf(kPassphrase));
    for (int k = 0; k < 5; ++k) {
        const Bytes plain = sealed_test::Pattern(50 + k, uint32_t(k));
        // All five containers share the first run's salt and iterations, so the cache derives once
        // for all of them.
        EXPECT_EQ(sealed_test::ReadAll(sealed_test::SealWith(first, plain), keys).plain, plain);
    }
    EXPECT_EQ(keys.Derivations(), 1);
    for (int k = 0; k < 3; ++k) {
        const Bytes plain = sealed_test::Pattern(70 + k, uint32_t(k));
        EXPECT_EQ(sealed_test::ReadAll(sealed_test::SealWith(second, plain), keys).plain, plain);
    }
    // The second run has its own parameters, so reading its containers costs exactly one more
    // derivation.
    EXPECT_EQ(keys.Derivations(), 2);
}

// A writer reads its own container back with the run's key, without a derivation: the
// key opens the run's containers, and none is given before Start or for another run.
TEST(SealedRunKey, OpensTheRunsOwnContainersAndNoOthers)
{
    class OwnKey final : public cipher::RunKeySource {
    public:
        // OwnKey keeps a reference to the run, so the run must outlive it; it turns the run's own
        // key into a RunKeySource that ReadAll accepts.
        explicit OwnKey(const cipher::SealedRun& run) : m_run(run) {}
        bool RunKeyFor(const cipher::SealedRunParameters& run, cipher::crypto::Key256& key) override
        {
            return m_run.RunKeyFor(run, key);
        }

    private:
        const cipher::SealedRun& m_run;
    };
    cipher::SealedRun run, other;
    cipher::crypto::Key256 key;
    // Before Start, the run holds no key to give, even for its own parameters.
    EXPECT_FALSE(run.RunKeyFor(run.Parameters(), key));
    ASSERT_TRUE(run.Start(BytesOf(kPassphrase), sealed_test::TestSettings()));
    ASSERT_TRUE(other.Start(BytesOf(kPassphrase), sealed_test::TestSettings()));
    EXPECT_FALSE(run.RunKeyFor(other.Parameters(), key));
    OwnKey own(run);
    const Bytes plain = sealed_test::Pattern(3 * kTestChunkBytes + 5);
    EXPECT_EQ(sealed_test::ReadAll(sealed_test::SealWith(run, plain), own).plain, plain);
    // When the key source refuses to give a key, the opening reports LibraryFailed, not
    // KeyRefused.
    EXPECT_EQ(sealed_test::ReadAll(sealed_test::SealWith(other, plain), own).verdict, SealedOpenVerdict::LibraryFailed);
}

// The kept key belongs to the passphrase the cache was made with: another passphrase
// over the same salt derives again and is refused.
TEST(SealedKeyCache, AnotherPassphraseGetsNoKeptKey)
{
    cipher::SealedRun run;
    ASSERT_TRUE(run.Start(BytesOf(kPassphrase), sealed_test::TestSettings()));
    const Bytes stored = sealed_test::SealWith(run, sealed_test::Pattern(40));
    cipher::PassphraseKeyCache right(BytesOf(kPassphrase));
    ASSERT_EQ(sealed_test::ReadAll(stored, right).verdict, SealedOpenVerdict::Opened);
    // This passphrase differs from the right one only in the case of its last letter.
    cipher::PassphraseKeyCache wrong(BytesOf("パスフレーズ long enougH"));
    EXPECT_EQ(sealed_test::ReadAll(stored, wrong).verdict, SealedOpenVerdict::KeyRefused);
    // The wrong passphrase costs one derivation; the key it derives is then refused, not kept as
    // if it were right.
    EXPECT_EQ(wrong.Derivations(), 1);
}

TEST(SealedKeyCache, KeepsALimitedNumberOfRuns)
{
    cipher::PassphraseKeyCache keys(BytesOf(kPassphrase));
    cipher::SealedRunParameters run;
    // The iteration count is set to the test minimum so that each derivation is cheap and the
    // parameters can be read.
    run.iterations = sealed_test::kTestIterations;
    cipher::crypto::Key256 key;
    // With K = kKeptRuns, salts 0 to K are K + 1 distinct runs, each derived once. Since the cache
    // holds only K runs, it has to drop one of them.
    for (std::size_t k = 0; k <= cipher::PassphraseKeyCache::kKeptRuns; ++k) {
        run.salt[0] = uint8_t(k);
        ASSERT_TRUE(keys.RunKeyFor(run, key));
    }
    run.salt[0] = uint8_t(cipher::PassphraseKeyCache::kKeptRuns);
    // Salt K was the newest, so asking again costs nothing and the count stays at K + 1.
    ASSERT_TRUE(keys.RunKeyFor(run, key));
    EXPECT_EQ(keys.Derivations(), int(cipher::PassphraseKeyCache::kKeptRuns) + 1) << "the newest is kept";
    run.salt[0] = 0;
    // Salt 0 was the oldest and was dropped, so it is derived again, bringing the count to K + 2.
    ASSERT_TRUE(keys.RunKeyFor(run, key));
    EXPECT_EQ(keys.Derivations(), int(cipher::PassphraseKeyCache::kKeptRuns) + 2) << "the oldest went";
}

}  // namespace
