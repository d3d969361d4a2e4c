// Throughput of the buffer cipher on content-sized spans, next to OpenSSL's RC4 (EVP,
// legacy provider) doing the same work on the same spans in the same run: an MD5 digest
// of the key text, a fresh RC4 key schedule, then 1,048,576 bytes of key stream.
//
// Two figures of the buffer cipher:
//   EncipherBuffer       spans in a run's pattern: the same key, span after span, so
//                        every span after the first is served from the kept key stream;
//                        goal: at least 8x OpenSSL's RC4. The peer redoes the key
//                        schedule and the key stream for every span, so this headline
//                        compares a cache with a peer that has none.
//   FirstSpanOfAKey      the kept streams cleared before every span, so each span pays
//                        the key's one RC4 pass (what the first chunk of a run costs):
//                        the like-for-like figure, printed beside the headline.
// The program's figures and the peer's take turns in going first within a round.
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
        : m_legacy(OSSL_PROVIDER_load(nullptr, "legacy")), m_default(OSSL_PROVIDER_load(nullptr, "default")),
          m_md5(EVP_MD_fetch(nullptr, "MD5", nullptr)), m_rc4(EVP_CIPHER_fetch(nullptr, "RC4", nullptr)),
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

void BM_FirstSpanOfAKey(benchmark::State& state)
{
    std::vector<uint8_t> span = MakeSpan();
    for (auto _ : state) {
        cipher::ForgetKeyStreams();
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
// on the machine falls on both alike; the figures are medians over the rounds. Within a
// round the program's two figures come first in even rounds and the peer's in odd ones,
// so neither always finds the caches the other warmed; an even number of rounds lets
// each go first equally often.
constexpr int kRounds = 10;

void RegisterRounds()
{
    for (int round = 0; round < kRounds; ++round) {
        const std::string suffix = "/round:" + std::to_string(round);
        const auto registerOurs = [&] {
            benchmark::RegisterBenchmark(("EncipherBuffer" + suffix).c_str(), BM_EncipherBuffer)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("FirstSpanOfAKey" + suffix).c_str(), BM_FirstSpanOfAKey)
                ->Unit(benchmark::kMicrosecond);
        };
        const auto registerPeer = [&] {
            benchmark::RegisterBenchmark(("OpenSslRc4" + suffix).c_str(), BM_OpenSslRc4)->Unit(benchmark::kMicrosecond);
        };
        if (round % 2 == 0) {
            registerOurs();
            registerPeer();
        } else {
            registerPeer();
            registerOurs();
        }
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
            if (name.rfind("FirstSpanOfAKey/", 0) == 0) {
                m_first.push_back(megabytesPerSecond);
                m_firstMicroseconds.push_back(run.GetAdjustedCPUTime());
            }
        }
    }

    void PrintSummary() const
    {
        if (m_ours.empty() || m_ours.size() != m_peer.size() || m_first.size() != m_peer.size()) return;
        std::vector<double> ratios;
        std::vector<double> firstRatios;
        for (std::size_t round = 0; round < m_ours.size(); ++round) {
            ratios.push_back(m_ours[round] / m_peer[round]);
            firstRatios.push_back(m_first[round] / m_peer[round]);
        }
        const double ratio = Median(ratios);
        const double likeForLike = Median(firstRatios);
        std::printf("\nMedians of %zu rounds, the program and the peer going first in turn, 1,048,576-byte spans, "
                    "OpenSSL RC4 (EVP, legacy provider) %.1f MB/s:\n",
                    ratios.size(), Median(m_peer));
        std::printf("  EncipherBuffer, a run's spans under one key  %8.1f MB/s  ratio %6.2fx (range %.2fx to %.2fx)"
                    "  goal >= 8x %s | like for like, first span of a key against the peer's span: %.2fx\n",
                    Median(m_ours), ratio, *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()), ratio >= 8.0 ? "met" : "MISSED", likeForLike);
        std::printf("  EncipherBuffer, first span of a key          %8.1f MB/s  ratio %6.2fx (range %.2fx to %.2fx)"
                    "  (%.0f us of processor time: one RC4 pass over 1 MiB, paid once per key and run)\n",
                    Median(m_first), likeForLike, *std::min_element(firstRatios.begin(), firstRatios.end()),
                    *std::max_element(firstRatios.begin(), firstRatios.end()), Median(m_firstMicroseconds));
        std::printf("  (the headline's peer redoes the key schedule and key stream for every span, which the "
                    "program keeps: the like-for-like ratio is the one that compares the same work)\n");
    }

private:
    std::vector<double> m_ours;
    std::vector<double> m_peer;
    std::vector<double> m_first;
    std::vector<double> m_firstMicroseconds;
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
