/*
 * Derives one run key per run from the passphrase and a fresh random salt. Each BeginContainer
 * draws its own seed, writes the header fields, and derives that container's header and stream
 * keys from the run key and those fields. It then signs and writes the header and returns a sink
 * that seals the stream. Start must succeed before BeginContainer or RunKeyFor give anything.
 */
#include "cipher/sealed_run.h"

#include <array>

#include "cipher/crypto_primitives.h"
#include "cipher/sealed_keys.h"

namespace cipher {

SealedRunSettings SealedRunSettings::ForTests(uint32_t iterations, uint8_t chunkExponent)
{
    SealedRunSettings settings;
    settings.m_iterations = iterations;
    settings.m_chunkExponent = chunkExponent;
    return settings;
}

bool SealedRun::Start(std::span<const uint8_t> passphrase, const SealedRunSettings& settings)
{
    // Cleared first, so a restart that fails leaves the run unusable rather than keeping the old
    // key beside new parameters.
    m_started = false;
    m_run.iterations = settings.Iterations();
    m_run.chunkExponent = settings.ChunkExponent();
    // The parameters are checked against the reader's bounds before any salt is drawn.
    if (!SealedParametersReadable(m_run) || !crypto::FillRandom(m_run.salt)) return false;
    m_started = DeriveRunKey(passphrase, m_run, m_runKey);
    return m_started;
}

std::unique_ptr<SealedChunkSink> SealedRun::BeginContainer(SpanSink& out) const
{
    if (!m_started) return nullptr;
    SealedHeader header{m_run, {}};
    if (!crypto::FillRandom(header.seed)) return nullptr;
    std::array<uint8_t, kSealedHeaderBytes> stored{};
    // The fields must be written before derivation, because the keys come from the first
    // kSealedFieldBytes of `stored`.
    WriteSealedHeaderFields(header, stored);
    ContainerKeys keys;
    // The header reaches `out` only after the keys and the signature succeeded.
    if (!DeriveContainerKeys(m_runKey, std::span(stored).first<kSealedFieldBytes>(), keys) ||
        !SignSealedHeader(keys.header, stored) || !out.Write(stored.data(), stored.size())) {
        return nullptr;
    }
    return std::make_unique<SealedChunkSink>(out, keys.stream, SealedChunkBytes(m_run.chunkExponent));
}

bool SealedRun::RunKeyFor(const SealedRunParameters& run, crypto::Key256& runKey) const
{
    // The whole parameter set, salt included, must match, so a container from another run is
    // refused.
    if (!m_started || !(run == m_run)) return false;
    runKey = m_runKey;
    return true;
}

}  // namespace cipher
