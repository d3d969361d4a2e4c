/*
 * Checks the key-stream class three ways: against published key-stream vectors, against a
 * byte-at-a-time reference loop, and across buffers split over several calls. Apply combines the
 * key stream into the buffer in place, so a buffer of zeros comes out as the bare key stream, and
 * plain data comes out as the reference loop's output. Each Rc4KeyStream carries its position from
 * one Apply call to the next. For that reason every case builds a fresh one from the key.
 */
#include "cipher/rc4.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_bytes.h"

namespace {

using test_support::FromHex;
using test_support::PseudoRandomBytes;
using test_support::ToHex;

// Key and expected bytes are hex text. The expected text is lowercase, so ToHex must produce
// lowercase for the strings to match.
struct KeyStreamCase {
    const char* key;
    std::size_t offset;
    const char* keyStream;  // 16 bytes from `offset`
};

// RFC 6229: key-stream bytes for keys of 40 to 256 bits, at offsets up to 4080.
const KeyStreamCase kRfc6229[] = {
    {"0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8"},
    {"0102030405", 16, "6982944f18fc82d589c403a47a0d0919"},
    {"0102030405", 240, "28cb1132c96ce286421dcaadb8b69eae"},
    {"0102030405", 496, "42b7d0cdd918a8a33dd51781c81f4041"},
    {"0102030405", 1008, "45129048e6a0ed0b56b490338f078da5"},
    {"0102030405", 1520, "3294f744d8f9790507e70f62e5bbceea"},
    {"0102030405", 3056, "f2e30f9bd102ecbf75aaade9bc35c43c"},
    {"0102030405", 4080, "068326a2118416d21f9d04b2cd1ca050"},
    {"01020304050607", 0, "293f02d47f37c9b633f2af5285feb46b"},
    {"01020304050607", 16, "e620f1390d19bd84e2e0fd752031afc1"},
    {"01020304050607", 240, "914f02531c9218810df60f67e338154c"},
    {"01020304050607", 496, "75f81411e871cffa70b90c74c592e454"},
    {"01020304050607", 1008, "f3b9a7e3b297bf9ad804512f9063eff1"},
    {"01020304050607", 1520, "d2aa902bd42d0d7cfd340cd45810529f"},
    {"01020304050607", 3056, "adfd3868b8e51485d5e610017e3dd609"},
    {"01020304050607", 4080, "f3172ceffc3b3d997c85ccd5af1a950c"},
    {"0102030405060708", 0, "97ab8a1bf0afb96132f2f67258da15a8"},
    {"0102030405060708", 16, "8263efdb45c4a18684ef87e6b19e5b09"},
    {"0102030405060708", 240, "9636ebc9841926f4f7d1f362bddf6e18"},
    {"0102030405060708", 496, "73239f1db7f41d80b643c0c52518ec63"},
    {"0102030405060708", 1008, "273c9c4b27f322e4e716ef53a47de7a4"},
    {"0102030405060708", 1520, "1fe8986713f07c3d9ae1c163ff8cf9d3"},
    {"0102030405060708", 3056, "26b51ea37df8e1d6f76fc3b66a7429b3"},
    {"0102030405060708", 4080, "d5fa5a3469d29aaaf83d23589db8c85b"},
    {"0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
    {"0102030405060708090a0b0c0d0e0f10", 16, "5248c4959014126a6e8a84f11d1a9e1c"},
    {"0102030405060708090a0b0c0d0e0f10", 240, "065902e4b620f6cc36c8589f66432f2b"},
    {"0102030405060708090a0b0c0d0e0f10", 496, "b6d1e6c4a5e4771cad79538df295fb11"},
    {"0102030405060708090a0b0c0d0e0f10", 1008, "e7a72574f8782ae26aabcf9ebcd66065"},
    {"0102030405060708090a0b0c0d0e0f10", 1520, "b40110c4190b5622a96116b0017ed297"},
    {"0102030405060708090a0b0c0d0e0f10", 3056, "fabeb76028ade2d0e48722e46c4615a3"},
    {"0102030405060708090a0b0c0d0e0f10", 4080, "ff38265c1642c1abe8d3c2fe5e572bf8"},
    {"0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20", 0, "eaa6bd25880bf93d3f5d1e4ca2611d91"},
    {"0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20", 16, "cfa45c9f7e714b54bdfa80027cb14380"},
    {"0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20", 240, "114ae344ded71b35f2e60febad727fd8"},
    {"0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20", 496, "91cb93c787964e10d9527d999c6f936b"},
    {"0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20", 1008, "c799b596738f6b018c76c74b1759bd90"},
    {"0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20", 1520, "40f250b26d1f096a4afd4c340a588815"},
    {"0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20", 3056, "8aed95ee5b0dcbfbef4eb21d3a3f52f9"},
    {"0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20", 4080, "a13a7c79c7e119b5ab0296ab28c300b9"},
    {"833222772a", 0, "80ad97bdc973df8a2e879e92a497efda"},
    {"833222772a", 16, "20f060c2f2e5126501d3d4fea10d5fc0"},
    {"833222772a", 240, "faa148e99046181fec6b2085f3b20ed9"},
    {"833222772a", 496, "1c7e2fc4639232fe297584b296996bc8"},
    {"833222772a", 1008, "6da453dbf81e82334a3d8866cb50a1e3"},
    {"833222772a", 1520, "adb89cea9a15fbe617295bd04b8ca05c"},
    {"833222772a", 3056, "afecc037fdb7b0838eb3d70bcd268382"},
    {"833222772a", 4080, "6349d126a37afcba89794f9804914fdc"},
    {"ebb46227c6cc8b37641910833222772a", 0, "720c94b63edf44e131d950ca211a5a30"},
    {"ebb46227c6cc8b37641910833222772a", 16, "c366fdeacf9ca80436be7c358424d20b"},
    {"ebb46227c6cc8b37641910833222772a", 240, "b3394a40aabf75cba42282ef25a0059f"},
    {"ebb46227c6cc8b37641910833222772a", 496, "08128c469f275342adda202b2b58da95"},
    {"ebb46227c6cc8b37641910833222772a", 1008, "b60595514f24bc9fe522a6cad7393644"},
    {"ebb46227c6cc8b37641910833222772a", 1520, "3c70047e8cbc038e3b9820db601da495"},
    {"ebb46227c6cc8b37641910833222772a", 3056, "34b21ad2ad44e999db2d7f0863f0d9b6"},
    {"ebb46227c6cc8b37641910833222772a", 4080, "a2221a11b833ccb498a59540f0545f4a"},
    {"1ada31d5cf688221c109163908ebe51debb46227c6cc8b37641910833222772a", 0, "dd5bcb0018e922d494759d7c395d02d3"},
    {"1ada31d5cf688221c109163908ebe51debb46227c6cc8b37641910833222772a", 16, "c8446f8f77abf737685353eb89a1c9eb"},
    {"1ada31d5cf688221c109163908ebe51debb46227c6cc8b37641910833222772a", 240, "af3e30f9c095045938151575c3fb9098"},
    {"1ada31d5cf688221c109163908ebe51debb46227c6cc8b37641910833222772a", 496, "25c3005a1cb85de076259839ab7198ab"},
    {"1ada31d5cf688221c109163908ebe51debb46227c6cc8b37641910833222772a", 1008, "5f40d59ec1b03b33738efa60b2255d31"},
    {"1ada31d5cf688221c109163908ebe51debb46227c6cc8b37641910833222772a", 1520, "ac4e95368d99b9eb78b8da8f81ffa795"},
    {"1ada31d5cf688221c109163908ebe51debb46227c6cc8b37641910833222772a", 3056, "f08f2e66d28ed143f3a237cf9de73559"},
    {"1ada31d5cf688221c109163908ebe51debb46227c6cc8b37641910833222772a", 4080, "d5a39e3dfcc50280bac4a6b5aa0dca7d"},
};

TEST(Rc4, Rfc6229KeyStreams)
{
    for (const auto& c : kRfc6229) {
        const std::vector<uint8_t> key = FromHex(c.key);
        cipher::Rc4KeyStream keyStream(key.data(), key.size());
        // The stream can only be reached from its start, so the whole prefix is generated: offset
        // 4080 makes a 4096-byte buffer whose last 16 bytes are compared. Zeros make Apply's
        // output the key stream itself.
        std::vector<uint8_t> stream(c.offset + 16, 0);
        keyStream.Apply(stream.data(), stream.size());
        // The message names the key and offset, because one loop covers every vector and a bare
        // mismatch would not say which one failed.
        EXPECT_EQ(ToHex(stream.data() + c.offset, 16), c.keyStream) << "key " << c.key << " offset " << c.offset;
    }
}

// The textbook loop, one byte at a time: the reference for the optimised one.
std::vector<uint8_t> TextbookRc4(const std::vector<uint8_t>& key, std::vector<uint8_t> data)
{
    // The state table starts as the identity permutation 0..255 and is then mixed by the key.
    uint8_t s[256];
    for (int k = 0; k < 256; ++k) s[k] = uint8_t(k);
    // The key is reused cyclically through k % key.size(), so the key must not be empty. The % 256
    // keeps j a valid index into s.
    for (int k = 0, j = 0; k < 256; ++k) {
        j = (j + s[k] + key[k % key.size()]) % 256;
        std::swap(s[k], s[j]);
    }
    // i and j keep their values across all bytes of data. Only n counts the bytes.
    for (std::size_t n = 0, i = 0, j = 0; n < data.size(); ++n) {
        i = (i + 1) % 256;
        j = (j + s[i]) % 256;
        std::swap(s[i], s[j]);
        // s[i] + s[j] can reach 510, so the sum is reduced modulo 256 before it picks the output
        // byte.
        data[n] ^= s[(s[i] + s[j]) % 256];
    }
    // data was taken by value, so the caller's plain buffer stays unchanged and can be compared
    // against.
    return data;
}

// Long runs pass the rare step where the swap lands on the next cell (j == i + 1) many
// times, and the index wraps at 256 in every position of the eight-byte groups.
TEST(Rc4, LongStreamsMatchTheTextbookLoop)
{
    // Keys are 4 to 25 bytes long (1 + 3 * seed). Data lengths are 65537 to 65544, so each
    // remainder modulo eight occurs once. Key and data use different seeds so that they differ.
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        const std::vector<uint8_t> key = PseudoRandomBytes(1 + seed * 3, seed);
        const std::vector<uint8_t> plain = PseudoRandomBytes(65536 + seed, seed + 100);
        std::vector<uint8_t> data = plain;
        // A temporary key stream is used here; it starts at position zero and is discarded after
        // the one call.
        cipher::Rc4KeyStream(key.data(), key.size()).Apply(data.data(), data.size());
        EXPECT_EQ(data, TextbookRc4(key, plain)) << "seed " << seed;
    }
}

// Successive calls continue the stream: any division gives the bytes of one call.
TEST(Rc4, SuccessiveCallsContinueTheStream)
{
    const std::vector<uint8_t> key = FromHex("0102030405060708090a0b0c0d0e0f10");
    const std::vector<uint8_t> plain = PseudoRandomBytes(5000, 7);
    std::vector<uint8_t> whole = plain;
    cipher::Rc4KeyStream(key.data(), key.size()).Apply(whole.data(), whole.size());

    // Each division sums to 5000. The zero-length pieces check that an empty call leaves the
    // stream position where it was. {4999, 1} leaves a single trailing byte for a second call.
    const std::vector<std::size_t> divisions[] = {{1, 4999}, {7, 9, 15, 3000, 1969}, {0, 8, 0, 4992}, {4999, 1}};
    for (const auto& pieces : divisions) {
        std::vector<uint8_t> split = plain;
        // A new key stream per division, so each division starts at the beginning of the stream
        // like the whole-buffer run.
        cipher::Rc4KeyStream keyStream(key.data(), key.size());
        std::size_t offset = 0;
        for (std::size_t piece : pieces) {
            keyStream.Apply(split.data() + offset, piece);
            offset += piece;
        }
        // The first pieces 1, 7, 0 and 4999 are all different, so the message tells which division
        // failed.
        EXPECT_EQ(split, whole) << "first piece " << pieces.front();
    }
}

}  // namespace
