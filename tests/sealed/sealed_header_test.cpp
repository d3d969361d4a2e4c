// The sealed header: its fields come back as written, fields outside the reader's bounds
// are refused before any derivation, and the MAC tells a wrong passphrase or any changed
// bit before a byte of the stream is read.
#include <gtest/gtest.h>

#include <array>

#include "cipher/little_endian.h"
#include "cipher/sealed_header.h"
#include "cipher/sealed_key_cache.h"
#include "cipher/sealed_keys.h"
#include "cipher/sealed_opening.h"
#include "cipher/sealed_run.h"
#include "sealed_test_support.h"

namespace {

using cipher::SealedHeaderCheck;
using cipher::SealedOpenVerdict;
using sealed_test::Bytes;
using sealed_test::BytesOf;

constexpr char kPassphrase[] = "correct horse battery";

// Counts the run keys asked for, and gives one that opens nothing.
class CountingKeys : public cipher::RunKeySource {
public:
    // Reports success without writing the key; asked counts the calls, showing whether an opening
    // got as far as asking for a key.
    bool RunKeyFor(const cipher::SealedRunParameters&, cipher::crypto::Key256&) override
    {
        ++asked;
        return true;
    }
    int asked = 0;
};

// Writes the fields only, with no MAC; salt bytes count up from 0xA0 and seed bytes from 0x10, so
// each field's bytes can be found by value.
std::array<uint8_t, cipher::kSealedHeaderBytes> HeaderWith(uint32_t iterations, uint8_t exponent)
{
    cipher::SealedHeader header;
    header.run.iterations = iterations;
    header.run.chunkExponent = exponent;
    for (std::size_t k = 0; k < header.run.salt.size(); ++k) header.run.salt[k] = uint8_t(0xA0 + k);
    for (std::size_t k = 0; k < header.seed.size(); ++k) header.seed[k] = uint8_t(0x10 + k);
    std::array<uint8_t, cipher::kSealedHeaderBytes> bytes{};
    cipher::WriteSealedHeaderFields(header, bytes);
    return bytes;
}

TEST(SealedHeader, FieldsComeBackAsWrittenAtTheirOffsets)
{
    const auto bytes = HeaderWith(600000, 16);
    // After the first 8 bytes come a little-endian 16-bit version at 8, the derivation byte at 10,
    // the chunk exponent at 11, the little-endian 32-bit count at 12, the salt from 16 and the
    // seed from 32.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), Bytes({0x89, 'V', 'K', 'X', 0x0D, 0x0A, 0x1A, 0x0A}));
    EXPECT_EQ(cipher::LoadLe16(&bytes[8]), 1);
    EXPECT_EQ(bytes[10], 1);
    EXPECT_EQ(bytes[11], 16);
    EXPECT_EQ(cipher::LoadLe32(&bytes[12]), 600000u);
    EXPECT_EQ(bytes[16], 0xA0);
    EXPECT_EQ(bytes[32], 0x10);

    cipher::SealedHeader read;
    ASSERT_EQ(cipher::ReadSealedHeaderFields(bytes, read), SealedHeaderCheck::Recognised);
    EXPECT_EQ(read.run.iterations, 600000u);
    EXPECT_EQ(read.run.chunkExponent, 16);
    // The salt's last byte is 0xA0 + 15 = 0xAF, and the seed's is 0x10 + 15 = 0x1F.
    EXPECT_EQ(read.run.salt[15], 0xAF);
    EXPECT_EQ(read.seed[15], 0x1F);
}

TEST(SealedHeader, FieldsOutsideTheBoundsAreRefusedBeforeAnyDerivation)
{
    // Counts from 1000 to 10000000 and exponents from 8 to 20 are recognised, one step past either
    // end is not; the other cases change the magic, version or derivation byte by byte.
    struct Case {
        const char* name;
        std::size_t offset;  // a byte to set, or SIZE_MAX
        uint8_t value;
        uint32_t iterations;
        uint8_t exponent;
        SealedHeaderCheck check;
    } cases[] = {
        {"lowest count", SIZE_MAX, 0, 1000, 16, SealedHeaderCheck::Recognised},
        {"highest count", SIZE_MAX, 0, 10000000, 16, SealedHeaderCheck::Recognised},
        {"smallest chunks", SIZE_MAX, 0, 600000, 8, SealedHeaderCheck::Recognised},
        {"largest chunks", SIZE_MAX, 0, 600000, 20, SealedHeaderCheck::Recognised},
        {"count too low", SIZE_MAX, 0, 999, 16, SealedHeaderCheck::OutOfBounds},
        {"count of minutes", SIZE_MAX, 0, 10000001, 16, SealedHeaderCheck::OutOfBounds},
        {"count of hours", SIZE_MAX, 0, 0xFFFFFFFF, 16, SealedHeaderCheck::OutOfBounds},
        {"chunks too small", SIZE_MAX, 0, 600000, 7, SealedHeaderCheck::OutOfBounds},
        {"chunks too large", SIZE_MAX, 0, 600000, 21, SealedHeaderCheck::OutOfBounds},
        {"chunks of 2^255", SIZE_MAX, 0, 600000, 255, SealedHeaderCheck::OutOfBounds},
        {"another magic", 3, 'Y', 600000, 16, SealedHeaderCheck::NotSealed},
        {"version 2", 8, 2, 600000, 16, SealedHeaderCheck::NewerVersion},
        {"version 256", 9, 1, 600000, 16, SealedHeaderCheck::NewerVersion},
        {"another derivation", 10, 2, 600000, 16, SealedHeaderCheck::UnknownKdf},
    };
    for (const Case& c : cases) {
        auto bytes = HeaderWith(c.iterations, c.exponent);
        // SIZE_MAX leaves the bytes as written; setting byte 9 to 1 makes the little-endian
        // version 256 while byte 8 still reads 1.
        if (c.offset != SIZE_MAX) bytes[c.offset] = c.value;
        cipher::SealedHeader read;
        EXPECT_EQ(cipher::ReadSealedHeaderFields(bytes, read), c.check) << c.name;

        // Through the opening: a refused header never asks for a key.
        sealed_test::MemorySource source(Bytes(bytes.begin(), bytes.end()));
        CountingKeys keys;
        const cipher::SealedOpening opening = cipher::OpenSealedContainer(source, keys);
        // A recognised header asks for exactly one key; every refused header is turned away before
        // that, so no derivation runs on fields out of bounds.
        EXPECT_EQ(keys.asked, c.check == SealedHeaderCheck::Recognised ? 1 : 0) << c.name;
        // Even a recognised header gets no stream here, since CountingKeys never writes a key.
        EXPECT_EQ(opening.stream, nullptr) << c.name;
    }
}

TEST(SealedHeader, ShortInputIsNotAContainer)
{
    const auto bytes = HeaderWith(600000, 16);
    // Empty, only the first 8 bytes, and one byte short of a full header.
    for (std::size_t length : {std::size_t(0), std::size_t(8), cipher::kSealedHeaderBytes - 1}) {
        cipher::SealedHeader read;
        EXPECT_EQ(cipher::ReadSealedHeaderFields(std::span(bytes).first(length), read), SealedHeaderCheck::TooShort);
        sealed_test::MemorySource source(Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(length)));
        CountingKeys keys;
        // Through the opening, a short input comes back as NotSealed, and no key is asked for.
        EXPECT_EQ(cipher::OpenSealedContainer(source, keys).verdict, SealedOpenVerdict::NotSealed) << length;
    }
}

class SealedHeaderKeys : public testing::Test {
protected:
    // Each test of this fixture gets a run started with the test settings; a failed start stops
    // the test in SetUp.
    void SetUp() override { ASSERT_TRUE(run.Start(BytesOf(kPassphrase), sealed_test::TestSettings())); }
    cipher::SealedRun run;
};

TEST_F(SealedHeaderKeys, TheRightPassphraseOpensTheHeader)
{
    const Bytes stored = sealed_test::SealWith(run, sealed_test::Pattern(10));
    const sealed_test::ReadBack back = sealed_test::ReadAll(stored, kPassphrase);
    EXPECT_EQ(back.verdict, SealedOpenVerdict::Opened);
    EXPECT_EQ(back.plain, sealed_test::Pattern(10));
}

TEST_F(SealedHeaderKeys, AWrongPassphraseIsToldFromTheHeaderAlone)
{
    Bytes stored = sealed_test::SealWith(run, sealed_test::Pattern(1000));
    // Only the header: the verdict needs nothing after it.
    stored.resize(cipher::kSealedHeaderBytes);
    // Near misses: a trailing space, a capital letter, the empty passphrase and one letter short.
    for (const char* wrong : {"correct horse battery ", "Correct horse battery", "", "correct horse batter"}) {
        EXPECT_EQ(sealed_test::ReadAll(stored, wrong).verdict, SealedOpenVerdict::KeyRefused) << wrong;
    }
}

// The passphrase is its bytes as typed: no normalisation, so "é" as one code point and as
// "e" with a combining accent are two passphrases.
TEST(SealedPassphrase, IsItsBytesAsTyped)
{
    const char composed[] = "caf\xC3\xA9 au lait";
    const char decomposed[] = "cafe\xCC\x81 au lait";
    cipher::SealedRun run;
    ASSERT_TRUE(run.Start(BytesOf(composed), sealed_test::TestSettings()));
    const Bytes stored = sealed_test::SealWith(run, sealed_test::Pattern(20));
    // Only the exact bytes sealed with open; the same text written with a combining accent is
    // refused.
    EXPECT_EQ(sealed_test::ReadAll(stored, composed).verdict, SealedOpenVerdict::Opened);
    EXPECT_EQ(sealed_test::ReadAll(stored, decomposed).verdict, SealedOpenVerdict::KeyRefused);
}

// Gives the true run key whatever the header asks for: a changed count or salt then
// cannot fail through a different derivation, only through the MAC, which must cover them.
class TrueRunKey : public cipher::RunKeySource {
public:
    // Derives the key once, from the test passphrase and the run's parameters; a failed derivation
    // fails the test.
    explicit TrueRunKey(const cipher::SealedRun& run)
    {
        EXPECT_TRUE(cipher::DeriveRunKey(BytesOf(kPassphrase), run.Parameters(), m_key));
    }
    bool RunKeyFor(const cipher::SealedRunParameters&, cipher::crypto::Key256& runKey) override
    {
        // Gives the same key whatever count or salt the header carries.
        runKey = m_key;
        return true;
    }

private:
    cipher::crypto::Key256 m_key;
};

// Every bit of the header takes part: flipped anywhere, the header is refused.
TEST_F(SealedHeaderKeys, EveryFlippedBitIsRefused)
{
    const Bytes stored = sealed_test::SealWith(run, sealed_test::Pattern(300));
    TrueRunKey keys(run);
    // First the unchanged container must open to its plain bytes with this key, so every refusal
    // below comes from the flipped bit.
    ASSERT_EQ(sealed_test::ReadAll(stored, keys).plain, sealed_test::Pattern(300));
    // One pass per header bit; only header bytes are flipped, the chunks stay as sealed.
    for (std::size_t bit = 0; bit < cipher::kSealedHeaderBytes * 8; ++bit) {
        Bytes changed = stored;
        changed[bit / 8] ^= uint8_t(1u << (bit % 8));
        const sealed_test::ReadBack back = sealed_test::ReadAll(changed, keys);
        EXPECT_NE(back.verdict, SealedOpenVerdict::Opened) << "byte " << bit / 8 << " bit " << bit % 8;
        // A refused header must also give no plain bytes at all.
        EXPECT_TRUE(back.plain.empty());
    }
}

TEST_F(SealedHeaderKeys, NewContainersGetTheirOwnSeedUnderTheRunsSalt)
{
    const Bytes plain = sealed_test::Pattern(100);
    const Bytes first = sealed_test::SealWith(run, plain);
    const Bytes second = sealed_test::SealWith(run, plain);
    cipher::SealedHeader a, b;
    ASSERT_EQ(cipher::ReadSealedHeaderFields(first, a), SealedHeaderCheck::Recognised);
    ASSERT_EQ(cipher::ReadSealedHeaderFields(second, b), SealedHeaderCheck::Recognised);
    // Two containers from one run share the run's parameters, salt included, yet each draws its
    // own seed.
    EXPECT_EQ(a.run, b.run);
    EXPECT_NE(a.seed, b.seed);
    // Their own keys: the same plain bytes are stored differently.
    EXPECT_NE(Bytes(first.begin() + 80, first.end()), Bytes(second.begin() + 80, second.end()));
}

// New containers take at least 600,000 rounds; a run refuses parameters a reader would.
TEST(SealedRunSettings, NewContainersTakeTheFullCount)
{
    cipher::SealedRun run;
    // Start without settings takes the defaults that new containers use.
    ASSERT_TRUE(run.Start(BytesOf(kPassphrase)));
    sealed_test::MemorySink sink;
    // BeginContainer writes the header into the sink; its fields are then read back from
    // sink.data.
    ASSERT_NE(run.BeginContainer(sink), nullptr);
    cipher::SealedHeader header;
    ASSERT_EQ(cipher::ReadSealedHeaderFields(sink.data, header), SealedHeaderCheck::Recognised);
    EXPECT_GE(header.run.iterations, 600000u);
    EXPECT_EQ(header.run.chunkExponent, 16);
}

TEST(SealedRunSettings, ParametersAReaderRefusesStartNoRun)
{
    // Each setting is one step past a bound: 999 rounds, exponent 7, exponent 21.
    for (auto settings : {cipher::SealedRunSettings::ForTests(999, 8), cipher::SealedRunSettings::ForTests(1000, 7),
                          cipher::SealedRunSettings::ForTests(1000, 21)}) {
        cipher::SealedRun run;
        EXPECT_FALSE(run.Start(BytesOf(kPassphrase), settings));
        sealed_test::MemorySink sink;
        // A run that did not start gives no container and writes nothing to the sink.
        EXPECT_EQ(run.BeginContainer(sink), nullptr);
        EXPECT_TRUE(sink.data.empty());
    }
}

}  // namespace
