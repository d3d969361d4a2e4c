/*
 * Keeps a copy of the passphrase and up to kKeptRuns run keys, each found by salt and iteration
 * count. A hit copies the kept key out with no PBKDF2. A miss derives the key and appends it,
 * dropping the front entry when full, so the oldest insertion goes first whether or not it was
 * used lately.
 */
#include "cipher/sealed_key_cache.h"

#include <algorithm>

#include "cipher/sealed_keys.h"
#include "cipher/secure_clear.h"

namespace cipher {

PassphraseKeyCache::PassphraseKeyCache(std::span<const uint8_t> passphrase)
    : m_passphrase(passphrase.begin(), passphrase.end())
{
    m_kept.reserve(kKeptRuns);
}

PassphraseKeyCache::~PassphraseKeyCache()
{
    SecureClear(m_passphrase.data(), m_passphrase.size());
}

bool PassphraseKeyCache::RunKeyFor(const SealedRunParameters& run, crypto::Key256& runKey)
{
    // The chunk size takes no part in the derivation: two headers that differ only there
    // share the key.
    const auto same = [&run](const Kept& kept) {
        return kept.run.salt == run.salt && kept.run.iterations == run.iterations;
    };
    if (const auto found = std::find_if(m_kept.begin(), m_kept.end(), same); found != m_kept.end()) {
        runKey = found->key;
        return true;
    }
    Kept derived{run, {}};
    // Counted before the derivation runs, so a failed derivation counts too.
    ++m_derivations;
    // On failure nothing is kept and `runKey` is left as it was.
    if (!DeriveRunKey(m_passphrase, run, derived.key)) return false;
    if (m_kept.size() == kKeptRuns) m_kept.erase(m_kept.begin());
    m_kept.push_back(derived);
    runKey = derived.key;
    return true;
}

}  // namespace cipher
