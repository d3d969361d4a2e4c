/*
 * Builds HKDF-SHA256 from HmacSha256 in two steps. Extract turns the salt and input key into a
 * pseudo-random key of one hash length. Expand chains HMAC blocks under that key until `derived`
 * is full. The message buffer is wiped after expansion, and a failed derivation leaves `derived`
 * cleared.
 */
#include "cipher/crypto_hkdf.h"

#include <algorithm>
#include <vector>

#include "cipher/crypto_secret.h"
#include "cipher/secure_clear.h"

namespace cipher::crypto {
namespace {

// Expand: T(i) = HMAC(PRK, T(i-1) | info | i), the output their concatenation.
bool Expand(const SecretBytes<kSha256Bytes>& pseudoRandomKey, Bytes info, std::span<uint8_t> derived)
{
    std::vector<uint8_t> message;
    message.reserve(kSha256Bytes + info.size() + 1);
    SecretBytes<kSha256Bytes> block;
    bool done = true;
    std::size_t filled = 0;
    // The counter goes into one byte; kMaxHkdfBytes caps `derived` at 255 blocks, so it never
    // wraps. For example, 80 bytes take blocks 1 to 3, and the last block gives 16 bytes.
    for (unsigned counter = 1; filled < derived.size(); ++counter) {
        message.clear();
        // The first block has no previous T, so its message is just info and the counter.
        if (counter > 1) message.insert(message.end(), block.Span().begin(), block.Span().end());
        message.insert(message.end(), info.begin(), info.end());
        message.push_back(uint8_t(counter));
        if (!HmacSha256(pseudoRandomKey.Span(), message, block.Span())) {
            done = false;
            break;
        }
        const std::size_t take = std::min(kSha256Bytes, derived.size() - filled);
        std::copy_n(block.Span().begin(), take, derived.begin() + std::ptrdiff_t(filled));
        filled += take;
    }
    // Resizing to the capacity before clearing lets the wipe reach every byte the buffer held,
    // including the last key-derived block.
    message.resize(message.capacity());
    SecureClear(message.data(), message.size());
    return done;
}

}  // namespace

bool HkdfSha256(Bytes salt, Bytes inputKey, Bytes info, std::span<uint8_t> derived)
{
    if (derived.empty() || derived.size() > kMaxHkdfBytes) return false;
    // Extract: PRK = HMAC(salt, input key); an absent salt is a block of zeros.
    static const uint8_t kZeroSalt[kSha256Bytes] = {};
    SecretBytes<kSha256Bytes> pseudoRandomKey;
    const bool done = HmacSha256(salt.empty() ? Bytes(kZeroSalt) : salt, inputKey, pseudoRandomKey.Span()) &&
                      Expand(pseudoRandomKey, info, derived);
    // A partial expansion is wiped, so a caller never sees a prefix of key material from a failed
    // call.
    if (!done) SecureClear(derived.data(), derived.size());
    return done;
}

}  // namespace cipher::crypto
