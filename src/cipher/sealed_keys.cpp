/*
 * Derives the run key with PBKDF2, then the two container keys with HKDF. Both HKDF calls take the
 * header's seed as salt and the run key as input, and differ only in their info: a fixed label for
 * the header key, the stream label followed by all 48 field bytes for the stream key. Signing and
 * verifying both take the HMAC of the same 48 field bytes under the header key. Verifying compares
 * the stored MAC without returning early.
 */
#include "cipher/sealed_keys.h"

#include <string_view>
#include <vector>

#include "cipher/crypto_hkdf.h"

namespace cipher {
namespace {

constexpr std::string_view kHeaderLabel = "vornakel sealed header v1";
constexpr std::string_view kStreamLabel = "vornakel sealed stream v1";
// 48 - 16 = 32, the same seed offset that sealed_header.cpp writes to.
constexpr std::size_t kSeedOffset = kSealedFieldBytes - kSealedSeedBytes;

std::span<const uint8_t> BytesOf(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

bool SameBytesInConstantTime(std::span<const uint8_t> a, std::span<const uint8_t> b)
{
    if (a.size() != b.size()) return false;
    uint8_t difference = 0;
    // Every byte pair is ORed into one value with no early exit, so the loop runs the same number
    // of steps however many bytes match.
    for (std::size_t k = 0; k < a.size(); ++k) difference |= uint8_t(a[k] ^ b[k]);
    return difference == 0;
}

}  // namespace

bool DeriveRunKey(std::span<const uint8_t> passphrase, const SealedRunParameters& run, crypto::Key256& runKey)
{
    return crypto::Pbkdf2HmacSha256(passphrase, run.salt, run.iterations, runKey.Span());
}

bool DeriveContainerKeys(const crypto::Key256& runKey, std::span<const uint8_t, kSealedFieldBytes> fields,
                         ContainerKeys& keys)
{
    const std::span<const uint8_t> seed = fields.subspan(kSeedOffset, kSealedSeedBytes);
    // The stream key's info names every header field, so it belongs to this header alone.
    std::vector<uint8_t> streamInfo(kStreamLabel.begin(), kStreamLabel.end());
    streamInfo.insert(streamInfo.end(), fields.begin(), fields.end());
    // The && means the stream key is not derived once the header key fails.
    return crypto::HkdfSha256(seed, runKey.Span(), BytesOf(kHeaderLabel), keys.header.Span()) &&
           crypto::HkdfSha256(seed, runKey.Span(), streamInfo, keys.stream.Span());
}

bool SignSealedHeader(const crypto::Key256& headerKey, std::span<uint8_t, kSealedHeaderBytes> header)
{
    return crypto::HmacSha256(headerKey.Span(), header.first<kSealedFieldBytes>(),
                              header.subspan<kSealedMacOffset, kSealedMacBytes>());
}

bool SealedHeaderVerifies(const crypto::Key256& headerKey, std::span<const uint8_t, kSealedHeaderBytes> header,
                          bool& failed)
{
    uint8_t expected[kSealedMacBytes];
    // `failed` tells a library failure apart from a MAC that differs; when it is set, `expected`
    // is never compared.
    failed = !crypto::HmacSha256(headerKey.Span(), header.first<kSealedFieldBytes>(), expected);
    return !failed && SameBytesInConstantTime(expected, header.subspan<kSealedMacOffset, kSealedMacBytes>());
}

}  // namespace cipher
