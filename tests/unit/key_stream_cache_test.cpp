// The kept key streams: every span combined with the cache equals a fresh RC4 pass
// under the same key, whatever order of lengths and keys the spans come in, including
// the RFC 6229 vectors of a 128-bit key; slots go to the least recently used key and
// are emptied by Forget; spans beyond one chunk are left to the caller.
#include "cipher/key_stream_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "cipher/buffer_cipher.h"
#include "cipher/md5.h"
#include "cipher/rc4.h"
#include "test_bytes.h"

namespace {

using test_support::FromHex;
using test_support::PseudoRandomBytes;
using test_support::ToHex;

using Digest = uint8_t[cipher::kMd5DigestSize];

void DigestOf(const char* keyText, Digest& digest)
{
    cipher::ComputeMd5(keyText, std::strlen(keyText), digest);
}

std::vector<uint8_t> FreshPass(const Digest& digest, std::vector<uint8_t> data)
{
    cipher::Rc4KeyStream stream(digest, sizeof digest);
    stream.Apply(data.data(), data.size());
    return data;
}

std::vector<uint8_t> ThroughCache(cipher::KeyStreamCache& cache, const Digest& digest, std::vector<uint8_t> data)
{
    EXPECT_TRUE(cache.Apply(digest, data.data(), data.size()));
    return data;
}

// RFC 6229, 128-bit key 0x0102...10: the cache serves it like any MD5 digest.
TEST(KeyStreamCache, Rfc6229VectorsOfA128BitKey)
{
    const std::vector<uint8_t> key = FromHex("0102030405060708090a0b0c0d0e0f10");
    Digest digest;
    std::memcpy(digest, key.data(), sizeof digest);
    const struct {
        std::size_t offset;
        const char* keyStream;
    } cases[] = {
        {0, "9ac7cc9a609d1ef7b2932899cde41b97"},    {16, "5248c4959014126a6e8a84f11d1a9e1c"},
        {240, "065902e4b620f6cc36c8589f66432f2b"},  {496, "b6d1e6c4a5e4771cad79538df295fb11"},
        {1008, "e7a72574f8782ae26aabcf9ebcd66065"}, {1520, "b40110c4190b5622a96116b0017ed297"},
        {3056, "fabeb76028ade2d0e48722e46c4615a3"}, {4080, "ff38265c1642c1abe8d3c2fe5e572bf8"},
    };
    cipher::KeyStreamCache cache;
    // Short spans first, so that later spans extend a stream computed in pieces.
    for (const std::size_t length : {std::size_t{5}, std::size_t{20}, std::size_t{300}}) {
        ThroughCache(cache, digest, std::vector<uint8_t>(length, 0));
    }
    for (const auto& c : cases) {
        const std::vector<uint8_t> stream = ThroughCache(cache, digest, std::vector<uint8_t>(c.offset + 16, 0));
        EXPECT_EQ(ToHex(stream.data() + c.offset, 16), c.keyStream) << c.offset;
    }
}

// The spans of a run: header, entry headers, names, chunks and their rests, growing
// and shrinking, under two keys in turn.
TEST(KeyStreamCache, EverySpanEqualsAFreshPass)
{
    Digest userKey;
    Digest headerKey;
    DigestOf("Kagi2026", userKey);
    DigestOf("VornaKey", headerKey);
    const std::size_t lengths[] = {49, 69, 0, 1, 7, 8, 31, 32, 33, 4096, 1048576, 69, 1048575, 3, 1048576, 12345};
    cipher::KeyStreamCache cache;
    uint32_t seed = 1;
    for (const std::size_t length : lengths) {
        for (const Digest* digest : {&userKey, &headerKey}) {
            const std::vector<uint8_t> plain = PseudoRandomBytes(length, ++seed);
            EXPECT_EQ(ThroughCache(cache, *digest, plain), FreshPass(*digest, plain)) << length;
        }
    }
    EXPECT_EQ(cache.CachedBytes(userKey), cipher::KeyStreamCache::kLongestCachedSpan);
}

TEST(KeyStreamCache, ComputesOnlyWhatSpansNeeded)
{
    Digest digest;
    DigestOf("abcd", digest);
    cipher::KeyStreamCache cache;
    EXPECT_EQ(cache.CachedBytes(digest), 0u);
    ThroughCache(cache, digest, std::vector<uint8_t>(49));
    EXPECT_EQ(cache.CachedBytes(digest), 49u);
    ThroughCache(cache, digest, std::vector<uint8_t>(10));
    EXPECT_EQ(cache.CachedBytes(digest), 49u);
    ThroughCache(cache, digest, std::vector<uint8_t>(4096));
    EXPECT_EQ(cache.CachedBytes(digest), 4096u);
}

// Two keys share the cache; a third takes the slot of the one used longest ago.
TEST(KeyStreamCache, ANewKeyTakesTheLeastRecentlyUsedSlot)
{
    Digest first;
    Digest second;
    Digest third;
    DigestOf("first-key", first);
    DigestOf("second-key", second);
    DigestOf("third-key", third);
    cipher::KeyStreamCache cache;
    const std::vector<uint8_t> plain = PseudoRandomBytes(100, 4);
    ThroughCache(cache, first, plain);
    ThroughCache(cache, second, plain);
    ThroughCache(cache, first, plain);
    EXPECT_EQ(ThroughCache(cache, third, plain), FreshPass(third, plain));
    EXPECT_EQ(cache.CachedBytes(first), 100u);
    EXPECT_EQ(cache.CachedBytes(second), 0u) << "the least recently used key must be dropped";
    EXPECT_EQ(cache.CachedBytes(third), 100u);
    // The dropped key comes back with the right stream.
    EXPECT_EQ(ThroughCache(cache, second, plain), FreshPass(second, plain));
}

TEST(KeyStreamCache, ForgetEmptiesEverySlot)
{
    Digest digest;
    DigestOf("abcd", digest);
    cipher::KeyStreamCache cache;
    const std::vector<uint8_t> plain = PseudoRandomBytes(500, 8);
    ThroughCache(cache, digest, plain);
    cache.Forget();
    EXPECT_EQ(cache.CachedBytes(digest), 0u);
    EXPECT_EQ(ThroughCache(cache, digest, plain), FreshPass(digest, plain));
}

TEST(KeyStreamCache, SpansLongerThanAChunkAreLeftToTheCaller)
{
    Digest digest;
    DigestOf("abcd", digest);
    cipher::KeyStreamCache cache;
    std::vector<uint8_t> data = PseudoRandomBytes(cipher::KeyStreamCache::kLongestCachedSpan + 1, 9);
    const std::vector<uint8_t> before = data;
    EXPECT_FALSE(cache.Apply(digest, data.data(), data.size()));
    EXPECT_EQ(data, before);
}

// Through EncipherBuffer: a span of any length, a forgotten cache and calls from two
// threads at once all give the bytes of a fresh pass.
TEST(BufferCipherCache, SpansOfEveryLengthMatchAFreshPassAcrossForget)
{
    Digest digest;
    DigestOf("Secret16Chars!!!", digest);
    for (const std::size_t length : {std::size_t{1}, std::size_t{69}, std::size_t{1048576}, std::size_t{1048577}}) {
        const std::vector<uint8_t> plain = PseudoRandomBytes(length, uint32_t(length));
        for (int round = 0; round < 2; ++round) {
            std::vector<uint8_t> data = plain;
            ASSERT_EQ(cipher::EncipherBuffer(data.data(), uint32_t(data.size()), "Secret16Chars!!!"), 0);
            EXPECT_EQ(data, FreshPass(digest, plain)) << length << " round " << round;
            cipher::ForgetKeyStreams();
        }
    }
}

TEST(BufferCipherCache, CallsFromTwoThreadsGiveTheirOwnKeysBytes)
{
    const char* keys[] = {"thread-one", "thread-two", "thread-three"};
    std::vector<uint8_t> results[3];
    std::vector<uint8_t> expected[3];
    const std::vector<uint8_t> plain = PseudoRandomBytes(70000, 21);
    for (int k = 0; k < 3; ++k) {
        Digest digest;
        DigestOf(keys[k], digest);
        expected[k] = FreshPass(digest, plain);
    }
    auto work = [&](int k) {
        for (int round = 0; round < 20; ++round) {
            std::vector<uint8_t> data = plain;
            cipher::EncipherBuffer(data.data(), uint32_t(data.size()), keys[k]);
            if (data != expected[k]) results[k] = data;
        }
    };
    std::thread a(work, 0), b(work, 1), c(work, 2);
    a.join();
    b.join();
    c.join();
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(results[k].empty()) << keys[k];
}

}  // namespace
