// The work that the sealed format's benchmarks time, the same in both builds (native over
// OpenSSL's libcrypto, sealed_bench.cpp with Google Benchmark; Windows over CNG under Wine,
// sealed_bench_wine.cpp): the run key's derivation at the count new containers take, a
// stream sealed and opened in memory, and beside them the ".smk" cipher on the same bytes
// in a run's pattern (same key, span after span) as the peer line.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "cipher/buffer_cipher.h"
#include "cipher/content_spans.h"
#include "cipher/sealed_key_cache.h"
#include "cipher/sealed_keys.h"
#include "cipher/sealed_opening.h"
#include "cipher/sealed_run.h"

namespace sealed_bench {

using Bytes = std::vector<uint8_t>;

// 64 MiB: large enough that a stream's fixed costs vanish, small enough for memory.
inline constexpr std::size_t kStreamBytes = std::size_t(64) << 20;
inline constexpr std::string_view kPassphrase = "benchmark passphrase 2026";
inline constexpr char kSmkKey[] = "Vornakel-Bench16";

[[noreturn]] inline void Fail(const char* what)
{
    std::fprintf(stderr, "sealed benchmark: %s\n", what);
    std::exit(1);
}

inline std::span<const uint8_t> PassphraseBytes()
{
    return {reinterpret_cast<const uint8_t*>(kPassphrase.data()), kPassphrase.size()};
}

inline Bytes MakePlain(std::size_t length)
{
    Bytes bytes(length);
    uint32_t value = 0x12345678;
    for (auto& byte : bytes) {
        value = value * 1103515245u + 12345u;
        byte = uint8_t(value >> 16);
    }
    return bytes;
}

// One derivation of a run key with a fresh salt, at the count of new containers.
inline void DeriveRunKeyOnce()
{
    cipher::SealedRunParameters run;
    run.iterations = cipher::kNewContainerIterations;
    run.salt[0] = uint8_t(std::rand());
    cipher::crypto::Key256 key;
    if (!cipher::DeriveRunKey(PassphraseBytes(), run, key)) Fail("the derivation failed");
}

// Takes what it is given and keeps only the count, as a file that is written would.
class CountingSink : public cipher::SpanSink {
public:
    bool Write(const void*, std::size_t length) override
    {
        written += length;
        return true;
    }
    std::size_t written = 0;
};

class StoredSink : public cipher::SpanSink {
public:
    bool Write(const void* bytes, std::size_t length) override
    {
        const uint8_t* first = static_cast<const uint8_t*>(bytes);
        stored.insert(stored.end(), first, first + length);
        return true;
    }
    Bytes stored;
};

class MemorySource : public cipher::ByteSource {
public:
    explicit MemorySource(const Bytes& bytes) : m_bytes(bytes) {}
    std::ptrdiff_t Read(void* bytes, std::size_t length) override
    {
        const std::size_t take = std::min(length, m_bytes.size() - m_offset);
        if (take > 0) std::memcpy(bytes, m_bytes.data() + m_offset, take);
        m_offset += take;
        return std::ptrdiff_t(take);
    }

private:
    const Bytes& m_bytes;
    std::size_t m_offset = 0;
};

// A run started once (its derivation is timed apart), with new containers' chunk size.
inline const cipher::SealedRun& Run()
{
    static const cipher::SealedRun run = [] {
        cipher::SealedRun started;
        if (!started.Start(PassphraseBytes())) Fail("the run did not start");
        return started;
    }();
    return run;
}

// Seals `plain` as one container, in writes of the ".smk" chunk size (as the record
// writer hands over content), into `sink`.
inline void SealStream(const Bytes& plain, cipher::SpanSink& sink)
{
    auto stream = Run().BeginContainer(sink);
    if (!stream) Fail("the container did not begin");
    for (std::size_t offset = 0; offset < plain.size(); offset += cipher::kChunkSize) {
        const std::size_t length = std::min<std::size_t>(cipher::kChunkSize, plain.size() - offset);
        if (!stream->Write(plain.data() + offset, length)) Fail("sealing failed");
    }
    if (!stream->Finish()) Fail("sealing failed at the end");
}

inline Bytes SealedContainer(const Bytes& plain)
{
    StoredSink sink;
    SealStream(plain, sink);
    return sink.stored;
}

// Opens a container made by SealedContainer and reads it to its verified end, in reads of
// the ".smk" chunk size, into `buffer` (at least that large); one derivation is kept.
inline std::size_t OpenStream(const Bytes& stored, Bytes& buffer, cipher::PassphraseKeyCache& keys)
{
    MemorySource source(stored);
    cipher::SealedOpening opening = cipher::OpenSealedContainer(source, keys);
    if (!opening.stream) Fail("the container did not open");
    std::size_t total = 0;
    for (;;) {
        const std::ptrdiff_t got = opening.stream->Read(buffer.data(), cipher::kChunkSize);
        if (got < 0) Fail("a chunk did not verify");
        if (got == 0) break;
        total += std::size_t(got);
    }
    return total;
}

// The ".smk" cipher over the same bytes, in its own spans and a run's pattern.
inline void SmkEncipher(Bytes& plain)
{
    for (std::size_t offset = 0; offset < plain.size(); offset += cipher::kChunkSize) {
        const std::size_t length = std::min<std::size_t>(cipher::kChunkSize, plain.size() - offset);
        cipher::EncipherBuffer(plain.data() + offset, uint32_t(length), kSmkKey);
    }
}

}  // namespace sealed_bench
