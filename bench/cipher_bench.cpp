// Throughput of the buffer cipher on content-sized spans, next to OpenSSL's RC4 (EVP,
// legacy provider) doing the same work on the same spans in the same run: an MD5 digest
// of the key text, a fresh RC4 key schedule, then 1,048,576 bytes of key stream.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cipher/buffer_cipher.h"
#include "cipher/content_spans.h"

namespace {

constexpr const char* kKeyText = "Vornakel-Bench16";

std::vector<uint8_t> MakeSpan()
{
    std::vector<uint8_t> span(cipher::kChunkSize);
    uint32_t value = 0x12345678;
    for (auto& byte : span) {
        value = value * 1103515245u + 12345u;
        byte = uint8_t(value >> 16);
    }
    return span;
}

class OpenSslRc4 {
public:
    OpenSslRc4()
        : m_legacy(OSSL_PROVIDER_load(nullptr, "legacy")),
          m_default(OSSL_PROVIDER_load(nullptr, "default")),
          m_md5(EVP_MD_fetch(nullptr, "MD5", nullptr)),
          m_rc4(EVP_CIPHER_fetch(nullptr, "RC4", nullptr)),
          m_context(EVP_CIPHER_CTX_new())
    {
        if (m_legacy == nullptr || m_md5 == nullptr || m_rc4 == nullptr || m_context == nullptr) {
            std::fprintf(stderr, "OpenSSL's legacy provider with RC4 is not available\n");
            std::exit(1);
        }
    }
    ~OpenSslRc4()
    {
        EVP_CIPHER_CTX_free(m_context);
        EVP_CIPHER_free(m_rc4);
        EVP_MD_free(m_md5);
        OSSL_PROVIDER_unload(m_default);
        OSSL_PROVIDER_unload(m_legacy);
    }

    // The same transformation as EncipherBuffer, one span per call.
    void Encipher(uint8_t* span, int length, const char* keyText)
    {
        unsigned char digest[16];
        unsigned int digestLength = 0;
        EVP_Digest(keyText, std::strlen(keyText), digest, &digestLength, m_md5, nullptr);
        int written = 0;
        if (EVP_EncryptInit_ex2(m_context, m_rc4, digest, nullptr, nullptr) != 1 ||
            EVP_EncryptUpdate(m_context, span, &written, span, length) != 1 || written != length) {
            std::fprintf(stderr, "OpenSSL RC4 failed\n");
            std::exit(1);
        }
    }

private:
    OSSL_PROVIDER* m_legacy;
    OSSL_PROVIDER* m_default;
    EVP_MD* m_md5;
    EVP_CIPHER* m_rc4;
    EVP_CIPHER_CTX* m_context;
};

OpenSslRc4& Peer()
{
    static OpenSslRc4 peer;
    return peer;
}

// Both sides must compute the same bytes, or the comparison means nothing.
void RequireSameBytes()
{
    std::vector<uint8_t> ours = MakeSpan();
    std::vector<uint8_t> theirs = ours;
    cipher::EncipherBuffer(ours.data(), uint32_t(ours.size()), kKeyText);
    Peer().Encipher(theirs.data(), int(theirs.size()), kKeyText);
    if (ours != theirs) {
        std::fprintf(stderr, "EncipherBuffer and OpenSSL RC4 disagree\n");
        std::exit(1);
    }
}

void BM_EncipherBuffer(benchmark::State& state)
{
    std::vector<uint8_t> span = MakeSpan();
    for (auto _ : state) {
        cipher::EncipherBuffer(span.data(), uint32_t(span.size()), kKeyText);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(span.size()));
}

void BM_OpenSslRc4(benchmark::State& state)
{
    std::vector<uint8_t> span = MakeSpan();
    for (auto _ : state) {
        Peer().Encipher(span.data(), int(span.size()), kKeyText);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(span.size()));
}

// The two sides run in alternating rounds, so that a burst of load from other processes
// on the machine falls on both alike; the figures are medians over the rounds.
constexpr int kRounds = 9;

void RegisterRounds()
{
    for (int round = 0; round < kRounds; ++round) {
        const std::string suffix = "/round:" + std::to_string(round);
        benchmark::RegisterBenchmark(("EncipherBuffer" + suffix).c_str(), BM_EncipherBuffer)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("OpenSslRc4" + suffix).c_str(), BM_OpenSslRc4)->Unit(benchmark::kMicrosecond);
    }
}

double Median(std::vector<double> values)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Shows every run as usual and keeps the throughput of each side per round.
class RoundCollector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto rate = run.counters.find("bytes_per_second");
            if (rate == run.counters.end()) continue;
            const std::string name = run.benchmark_name();
            const double megabytesPerSecond = rate->second.value / 1e6;
            if (name.rfind("EncipherBuffer/", 0) == 0) m_ours.push_back(megabytesPerSecond);
            if (name.rfind("OpenSslRc4/", 0) == 0) m_peer.push_back(megabytesPerSecond);
        }
    }

    void PrintSummary() const
    {
        if (m_ours.empty() || m_ours.size() != m_peer.size()) return;
        std::vector<double> ratios;
        for (std::size_t round = 0; round < m_ours.size(); ++round) ratios.push_back(m_ours[round] / m_peer[round]);
        std::printf("\nEncipherBuffer %.1f MB/s, OpenSSL RC4 (EVP, legacy provider) %.1f MB/s, ratio %.2fx "
                    "(medians of %zu alternating rounds, 1,048,576-byte spans; ratio range %.2fx to %.2fx)\n",
                    Median(m_ours), Median(m_peer), Median(ratios), ratios.size(),
                    *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    }

private:
    std::vector<double> m_ours;
    std::vector<double> m_peer;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RequireSameBytes();
    RegisterRounds();

    RoundCollector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintSummary();
    return 0;
}
