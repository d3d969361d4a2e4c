// The keys of the sealed format (the construction is in sealed_header.h): the run key
// from the passphrase, and each container's header and stream keys from the run key.
#pragma once

#include <cstdint>
#include <span>

#include "cipher/crypto_secret.h"
#include "cipher/sealed_header.h"

namespace cipher {

// PBKDF2-HMAC-SHA256 of the passphrase's bytes with the run's salt and count: the one
// slow step of a run. False when the library fails.
bool DeriveRunKey(std::span<const uint8_t> passphrase, const SealedRunParameters& run, crypto::Key256& runKey);

struct ContainerKeys {
    crypto::Key256 header;
    crypto::Key256 stream;
};

// The keys of the container whose header fields are `fields` (its first
// kSealedFieldBytes bytes), from the run key and the container's seed.
bool DeriveContainerKeys(const crypto::Key256& runKey, std::span<const uint8_t, kSealedFieldBytes> fields,
                         ContainerKeys& keys);

// Writes the MAC of bytes 0-47 of `header` into bytes 48-79.
bool SignSealedHeader(const crypto::Key256& headerKey, std::span<uint8_t, kSealedHeaderBytes> header);

// True when bytes 48-79 of `header` are the MAC of bytes 0-47 under `headerKey`; the
// comparison takes the same time wherever the bytes differ. False too when the library
// fails (`failed` then says so).
bool SealedHeaderVerifies(const crypto::Key256& headerKey, std::span<const uint8_t, kSealedHeaderBytes> header,
                          bool& failed);

}  // namespace cipher
