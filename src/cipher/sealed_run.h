// Making sealed containers: one run derives its key once, from the passphrase and one
// random salt, then begins each container with a random seed of its own (sealed_header.h).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "cipher/container_writing.h"
#include "cipher/crypto_secret.h"
#include "cipher/sealed_chunk_sink.h"
#include "cipher/sealed_header.h"

namespace cipher {

// The parameters of a run's containers. New containers get kNewContainerIterations and
// 64 KiB chunks; only tests ask for fewer rounds or smaller chunks, through ForTests.
class SealedRunSettings {
public:
    SealedRunSettings() = default;
    // A count and chunk size that a reader still takes (SealedParametersReadable).
    static SealedRunSettings ForTests(uint32_t iterations, uint8_t chunkExponent);

    uint32_t Iterations() const { return m_iterations; }
    uint8_t ChunkExponent() const { return m_chunkExponent; }

private:
    uint32_t m_iterations = kNewContainerIterations;
    uint8_t m_chunkExponent = kNewChunkExponent;
};

class SealedRun {
public:
    SealedRun() = default;

    // Draws the run's salt and derives its key. False when the settings are outside what
    // a reader takes, or the random source or the library failed.
    bool Start(std::span<const uint8_t> passphrase, const SealedRunSettings& settings = {});

    // Writes a new container's header to `out` and returns the sink that seals its
    // stream into `out`; the caller writes the records and calls Finish. Null when the
    // run has not started, or the seed, the keys or the write failed.
    std::unique_ptr<SealedChunkSink> BeginContainer(SpanSink& out) const;

    const SealedRunParameters& Parameters() const { return m_run; }

    // The run key, for reading back a container of this run without a second derivation
    // (a writer that copies its own container). False when the run has not started or
    // `run` names other parameters.
    bool RunKeyFor(const SealedRunParameters& run, crypto::Key256& runKey) const;

private:
    SealedRunParameters m_run;
    crypto::Key256 m_runKey;
    bool m_started = false;
};

}  // namespace cipher
