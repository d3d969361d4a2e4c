// The primitives give the published answers, with whichever library the build uses:
// PBKDF2-HMAC-SHA256 (RFC 7914 section 11), HMAC-SHA256 (RFC 4231), HKDF (RFC 5869
// appendix A.1), AES-256-GCM (the test cases of the GCM submission to NIST: 13, 14, 16).
#include <gtest/gtest.h>

#include <array>

#include "cipher/crypto_hkdf.h"
#include "cipher/crypto_primitives.h"
#include "sealed_test_support.h"

namespace {

using sealed_test::Bytes;
using sealed_test::BytesOf;
using sealed_test::FromHex;

// The derived buffer is sized from the expected hex, so the first case asks for more than one
// hash's 32 bytes and the second for exactly 32, after 4096 rounds.
TEST(CryptoKnownAnswers, Pbkdf2HmacSha256)
{
    struct Case {
        const char* password;
        const char* salt;
        uint32_t iterations;
        const char* derived;
    } cases[] = {
        {"passwd", "salt", 1,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30"
         "b"
         "d509112041d3a19783"},
        {"password", "salt", 4096, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
    };
    for (const Case& c : cases) {
        const Bytes expected = FromHex(c.derived);
        Bytes derived(expected.size());
        ASSERT_TRUE(cipher::crypto::Pbkdf2HmacSha256(BytesOf(c.password), BytesOf(c.salt), c.iterations, derived))
            << cipher::crypto::BackendName();
        EXPECT_EQ(derived, expected) << c.password << " / " << c.iterations;
    }
}

TEST(CryptoKnownAnswers, HmacSha256)
{
    struct Case {
        Bytes key;
        Bytes message;
        const char* mac;
    } cases[] = {
        {Bytes(20, 0x0b), BytesOf("Hi There"), "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {BytesOf("Jefe"), BytesOf("what do ya want for nothing?"),
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        // A key longer than the hash's block: hashed first.
        {Bytes(131, 0xaa), BytesOf("Test Using Larger Than Block-Size Key - Hash Key First"),
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    // Each MAC is compared whole, all 32 bytes, against its expected hex.
    for (const Case& c : cases) {
        std::array<uint8_t, 32> mac{};
        ASSERT_TRUE(cipher::crypto::HmacSha256(c.key, c.message, mac));
        EXPECT_EQ(Bytes(mac.begin(), mac.end()), FromHex(c.mac));
    }
}

TEST(CryptoKnownAnswers, HkdfSha256)
{
    // 42 bytes is one full 32-byte block and 10 bytes of a second, so a partial last block is
    // checked too.
    Bytes okm(42);
    ASSERT_TRUE(cipher::crypto::HkdfSha256(FromHex("000102030405060708090a0b0c"), Bytes(22, 0x0b),
                                           FromHex("f0f1f2f3f4f5f6f7f8f9"), okm));
    EXPECT_EQ(okm, FromHex("3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"));
}

// A length above kMaxHkdfBytes and a length of 0 are both refused with false, not answered with a
// short or empty key.
TEST(CryptoKnownAnswers, HkdfRefusesLengthsItCannotGive)
{
    Bytes tooLong(cipher::crypto::kMaxHkdfBytes + 1);
    EXPECT_FALSE(cipher::crypto::HkdfSha256({}, Bytes(32, 1), {}, tooLong));
    Bytes none;
    EXPECT_FALSE(cipher::crypto::HkdfSha256({}, Bytes(32, 1), {}, none));
}

// Every field is hex; an empty string means no bytes, as in the cases without a message or
// associated data.
struct GcmCase {
    const char* name;
    const char* key;
    const char* nonce;
    const char* associated;
    const char* plain;
    const char* sealed;
    const char* tag;
};

const GcmCase kGcmCases[] = {
    {"13: no message", "0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000",
     "", "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
    {"14: one zero block", "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "", "00000000000000000000000000000000", "cea7403d4d606b6e074ec5d3baf39d18",
     "d0d1c8a799996bf0265b98b5d48ab919"},
    {"16: associated data, a partial block", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
     "cafebabefacedbaddecaf888", "feedfacedeadbeeffeedfacedeadbeefabaddad2",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de6"
     "57ba637b39",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a"
     "0abcc9f662",
     "76fc6ece0f4e1768cddf8853bb2d551b"},
};

TEST(CryptoKnownAnswers, Aes256GcmSealsAndOpens)
{
    for (const GcmCase& c : kGcmCases) {
        SCOPED_TRACE(c.name);
        const Bytes key = FromHex(c.key), nonce = FromHex(c.nonce), associated = FromHex(c.associated);
        const Bytes plain = FromHex(c.plain), expectedSealed = FromHex(c.sealed), expectedTag = FromHex(c.tag);
        // The key is viewed as exactly 32 bytes through the span, which does not copy it.
        cipher::crypto::Aes256Gcm aead(std::span<const uint8_t, 32>(key.data(), 32));
        // Ready is checked before use, so a backend that cannot build the cipher fails here with
        // its name.
        ASSERT_TRUE(aead.Ready()) << cipher::crypto::BackendName();

        // The enciphered bytes are as long as the plain ones; the tag is kept apart in its own 16
        // bytes.
        Bytes sealed(plain.size());
        std::array<uint8_t, 16> tag{};
        ASSERT_TRUE(aead.Seal(std::span<const uint8_t, 12>(nonce.data(), 12), associated, plain, sealed.data(), tag));
        EXPECT_EQ(sealed, expectedSealed);
        EXPECT_EQ(Bytes(tag.begin(), tag.end()), expectedTag);

        Bytes opened(sealed.size());
        // Opening the bytes just sealed, under the same nonce and associated data, must give the
        // plain bytes back.
        EXPECT_EQ(aead.Open(std::span<const uint8_t, 12>(nonce.data(), 12), associated, sealed, tag, opened.data()),
                  cipher::crypto::OpenVerdict::Opened);
        EXPECT_EQ(opened, plain);
    }
}

// A message changed anywhere (enciphered bytes, tag, associated data, nonce) does not
// open, and what it deciphered to is not left behind.
TEST(CryptoKnownAnswers, Aes256GcmRefusesEveryChange)
{
    // The third case is the only one with associated data, so each of the four parts has a byte to
    // change.
    const GcmCase& c = kGcmCases[2];
    const Bytes key = FromHex(c.key), plain = FromHex(c.plain);
    cipher::crypto::Aes256Gcm aead(std::span<const uint8_t, 32>(key.data(), 32));
    const Bytes goodNonce = FromHex(c.nonce), goodAssociated = FromHex(c.associated), goodSealed = FromHex(c.sealed);
    const Bytes goodTag = FromHex(c.tag);
    enum Part { Sealed, Tag, Associated, Nonce };
    for (Part part : {Sealed, Tag, Associated, Nonce}) {
        Bytes nonce = goodNonce, associated = goodAssociated, sealed = goodSealed, tag = goodTag;
        // Binds changed to one copy, so each pass alters one part and keeps the other three as
        // they were.
        Bytes& changed = part == Sealed ? sealed : part == Tag ? tag : part == Associated ? associated : nonce;
        // The middle byte gets its low bit flipped; for the 12-byte nonce that is byte 6.
        changed[changed.size() / 2] ^= 0x01;
        // Filled with 0x5a first, so the check below shows a refusal overwrote the output with
        // zeros rather than leaving it as it was.
        Bytes opened(sealed.size(), 0x5a);
        EXPECT_EQ(aead.Open(std::span<const uint8_t, 12>(nonce.data(), 12), associated, sealed,
                            std::span<const uint8_t, 16>(tag.data(), 16), opened.data()),
                  cipher::crypto::OpenVerdict::Refused)
            << "part " << part;
        EXPECT_EQ(opened, Bytes(sealed.size(), 0)) << "part " << part;
    }
}

TEST(CryptoRandom, FillsWithFreshBytes)
{
    // Two separate 32-byte draws; a generator that reports an error fails the ASSERTs before any
    // comparison.
    std::array<uint8_t, 32> first{}, second{};
    ASSERT_TRUE(cipher::crypto::FillRandom(first));
    ASSERT_TRUE(cipher::crypto::FillRandom(second));
    // Two draws of 256 bits agree only when the generator is broken or absent.
    EXPECT_NE(first, second);
    EXPECT_NE(first, (std::array<uint8_t, 32>{}));
}

}  // namespace
