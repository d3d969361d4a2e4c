// Where a reader gets the run key of a sealed container: from the passphrase, derived
// once per salt and count. The containers of one run share their salt, so a folder of
// them opens with one derivation however many there are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "cipher/crypto_secret.h"
#include "cipher/sealed_header.h"

namespace cipher {

class RunKeySource {
public:
    virtual ~RunKeySource() = default;
    // The run key for a header with these parameters; false when it cannot be had
    // (the library failed).
    virtual bool RunKeyFor(const SealedRunParameters& run, crypto::Key256& runKey) = 0;
};

// The run keys of one passphrase. A different passphrase needs a cache of its own. The
// passphrase and every key kept are cleared when the cache ends.
class PassphraseKeyCache final : public RunKeySource {
public:
    // How many runs' keys are kept; the oldest goes first.
    static constexpr std::size_t kKeptRuns = 16;

    explicit PassphraseKeyCache(std::span<const uint8_t> passphrase);
    ~PassphraseKeyCache() override;
    PassphraseKeyCache(const PassphraseKeyCache&) = delete;
    PassphraseKeyCache& operator=(const PassphraseKeyCache&) = delete;

    bool RunKeyFor(const SealedRunParameters& run, crypto::Key256& runKey) override;

    // How many derivations the cache has made.
    int Derivations() const { return m_derivations; }

private:
    struct Kept {
        SealedRunParameters run;
        crypto::Key256 key;
    };
    std::vector<uint8_t> m_passphrase;
    std::vector<Kept> m_kept;
    int m_derivations = 0;
};

}  // namespace cipher
