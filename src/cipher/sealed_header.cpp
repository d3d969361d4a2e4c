/*
 * Reads and writes the 48 header bytes that the MAC covers, each field at a fixed offset with its
 * integers little-endian. Reading checks size, magic, version and key derivation in that order, so
 * the first failure names the verdict and leaves `header` untouched. Only after those checks are
 * the fields copied out and their bounds judged. Writing stores the same fields at the same
 * offsets and never touches bytes 48-79.
 */
#include "cipher/sealed_header.h"

#include <algorithm>

#include "cipher/little_endian.h"

namespace cipher {
namespace {

constexpr std::size_t kVersionOffset = 8;
constexpr std::size_t kKdfOffset = 10;
constexpr std::size_t kChunkExponentOffset = 11;
constexpr std::size_t kIterationsOffset = 12;
constexpr std::size_t kSaltOffset = 16;
constexpr std::size_t kSeedOffset = 32;
// The seed is the last field the MAC covers, so moving an offset without moving the MAC breaks
// these asserts.
static_assert(kSeedOffset + kSealedSeedBytes == kSealedFieldBytes);
static_assert(kSealedMacOffset + kSealedMacBytes == kSealedHeaderBytes);

}  // namespace

bool SealedParametersReadable(const SealedRunParameters& run)
{
    // Both bounds are inclusive: exponent 20 (1 MiB chunks) is taken, 21 refused; 1,000 iterations
    // are taken, 999 refused.
    return run.iterations >= kMinReadableIterations && run.iterations <= kMaxReadableIterations &&
           run.chunkExponent >= kMinChunkExponent && run.chunkExponent <= kMaxChunkExponent;
}

SealedHeaderCheck ReadSealedHeaderFields(std::span<const uint8_t> bytes, SealedHeader& header)
{
    if (bytes.size() < kSealedHeaderBytes) return SealedHeaderCheck::TooShort;
    if (!std::equal(kSealedMagic.begin(), kSealedMagic.end(), bytes.begin())) return SealedHeaderCheck::NotSealed;
    if (LoadLe16(&bytes[kVersionOffset]) != kSealedVersion) return SealedHeaderCheck::NewerVersion;
    if (bytes[kKdfOffset] != kKdfPbkdf2HmacSha256) return SealedHeaderCheck::UnknownKdf;
    // The fields are filled before the bounds check, so on OutOfBounds `header` holds the values
    // that were read.
    header.run.chunkExponent = bytes[kChunkExponentOffset];
    header.run.iterations = LoadLe32(&bytes[kIterationsOffset]);
    std::copy_n(&bytes[kSaltOffset], kSealedSaltBytes, header.run.salt.begin());
    std::copy_n(&bytes[kSeedOffset], kSealedSeedBytes, header.seed.begin());
    return SealedParametersReadable(header.run) ? SealedHeaderCheck::Recognised : SealedHeaderCheck::OutOfBounds;
}

void WriteSealedHeaderFields(const SealedHeader& header, std::span<uint8_t, kSealedHeaderBytes> bytes)
{
    std::copy(kSealedMagic.begin(), kSealedMagic.end(), bytes.begin());
    StoreLe16(&bytes[kVersionOffset], kSealedVersion);
    bytes[kKdfOffset] = kKdfPbkdf2HmacSha256;
    bytes[kChunkExponentOffset] = header.run.chunkExponent;
    StoreLe32(&bytes[kIterationsOffset], header.run.iterations);
    std::copy(header.run.salt.begin(), header.run.salt.end(), &bytes[kSaltOffset]);
    std::copy(header.seed.begin(), header.seed.end(), &bytes[kSeedOffset]);
}

}  // namespace cipher
