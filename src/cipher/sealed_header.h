// The sealed container format (".smkx"): its construction, and the header that opens it.
//
// Construction
// ------------
// A passphrase (its UTF-8 bytes as typed) and a random 16-byte salt give the run key:
//     run key = PBKDF2-HMAC-SHA256(passphrase, salt, iterations, 32 bytes)
// One run of the program derives it once, with one salt, for all the containers it makes;
// the salt and the count are stored in each header, so a reader derives it once per salt
// too (sealed_key_cache.h). Each container adds a random 16-byte seed of its own, and HKDF
// (RFC 5869, HMAC-SHA256 from the library) gives it two keys of its own:
//     header key = HKDF(salt = seed, key = run key, info = "vornakel sealed header v1")
//     stream key = HKDF(salt = seed, key = run key, info = "vornakel sealed stream v1" | header fields)
// The header ends in HMAC-SHA256(header key, header fields), so a wrong passphrase is told
// from the header alone, before anything is written, and so is any changed header field.
// The stream key's info holds every header field as well: a stream opens only under the
// header it was written with.
//
// The content (the same records as a ".smk" container: entry headers, names, content, as
// plain bytes) is one stream cut into chunks of 2^exponent bytes (64 KiB for new
// containers), each sealed with AES-256-GCM under the stream key. This is the STREAM
// construction of online authenticated encryption (Hoang, Reyhanitabar, Rogaway and Vizár,
// 2015): the 12-byte nonce of chunk i is
//     the chunk number i, 11 bytes big-endian | 0x01 for the last chunk, else 0x00
// and each chunk is stored as its enciphered bytes followed by its 16-byte tag. Every chunk
// but the last holds a full 2^exponent bytes; the last holds 1 to 2^exponent bytes, or none
// when the whole stream is empty. Hence a chunk moved, dropped, repeated or taken from
// another container fails its tag, a container cut at a chunk boundary ends on a chunk that
// is not marked last, and bytes after the last chunk make it fail too. Why this and not one
// MAC over the whole file: a reader checks each chunk before it hands out its bytes, so
// nothing unverified ever reaches a file, with memory of one chunk. A fresh key per
// container (from its seed) means the counter nonces never repeat under one key.
//
// Header layout (80 bytes, integers little-endian)
//     0   8  magic 89 56 4B 58 0D 0A 1A 0A (a high bit, CR LF, ^Z: damage by text transfers
//            shows at once)
//     8   2  version, 1
//    10   1  key derivation, 1 = PBKDF2-HMAC-SHA256
//    11   1  chunk size exponent (16 for new containers; a reader takes 8 to 20)
//    12   4  iterations (600,000 for new containers; a reader takes 1,000 to 10,000,000)
//    16  16  salt of the run
//    32  16  seed of this container
//    48  32  HMAC-SHA256 of bytes 0-47 under the header key
// A count beyond the reader's bounds is refused before any derivation: it is a crafted
// header (ten million rounds already take seconds), not a container of this program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace cipher {

inline constexpr std::size_t kSealedHeaderBytes = 80;
// The header fields that its MAC covers: everything before the MAC.
inline constexpr std::size_t kSealedFieldBytes = 48;
inline constexpr std::size_t kSealedMacOffset = kSealedFieldBytes;
inline constexpr std::size_t kSealedMacBytes = 32;
inline constexpr std::size_t kSealedSaltBytes = 16;
inline constexpr std::size_t kSealedSeedBytes = 16;
inline constexpr std::array<uint8_t, 8> kSealedMagic = {0x89, 'V', 'K', 'X', 0x0D, 0x0A, 0x1A, 0x0A};
inline constexpr uint16_t kSealedVersion = 1;
inline constexpr uint8_t kKdfPbkdf2HmacSha256 = 1;

inline constexpr uint32_t kNewContainerIterations = 600000;
inline constexpr uint32_t kMinReadableIterations = 1000;
inline constexpr uint32_t kMaxReadableIterations = 10000000;
inline constexpr uint8_t kNewChunkExponent = 16;
inline constexpr uint8_t kMinChunkExponent = 8;
inline constexpr uint8_t kMaxChunkExponent = 20;

// What derives the run key: the same for every container of one run.
struct SealedRunParameters {
    uint32_t iterations = kNewContainerIterations;
    uint8_t chunkExponent = kNewChunkExponent;
    std::array<uint8_t, kSealedSaltBytes> salt{};

    bool operator==(const SealedRunParameters&) const = default;
};

struct SealedHeader {
    SealedRunParameters run;
    std::array<uint8_t, kSealedSeedBytes> seed{};
};

// Bytes of one chunk's content for a header's exponent.
constexpr uint32_t SealedChunkBytes(uint8_t chunkExponent)
{
    return uint32_t(1) << chunkExponent;
}

// What the fields of a header are, before any key is known.
enum class SealedHeaderCheck {
    Recognised,
    TooShort,      // fewer than kSealedHeaderBytes bytes
    NotSealed,     // another magic: not a container of this format
    NewerVersion,  // a version this program does not know
    UnknownKdf,
    OutOfBounds,  // iterations or chunk size outside what a reader takes
};

// Reads the fields of `bytes` into `header` (the MAC is checked with the keys, see
// sealed_keys.h). `header` is meaningful only when the result is Recognised.
SealedHeaderCheck ReadSealedHeaderFields(std::span<const uint8_t> bytes, SealedHeader& header);

// The stored fields of `header`; the MAC bytes (48-79) are left as they are.
void WriteSealedHeaderFields(const SealedHeader& header, std::span<uint8_t, kSealedHeaderBytes> bytes);

// True when a header with these run parameters can be read back (the reader's bounds).
bool SealedParametersReadable(const SealedRunParameters& run);

}  // namespace cipher
