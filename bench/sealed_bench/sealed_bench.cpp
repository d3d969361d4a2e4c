// The sealed format's costs natively (OpenSSL's libcrypto), with Google Benchmark: the run
// key's derivation at 600,000 rounds (paid once per run and once per salt when reading),
// sealing and opening a 64 MiB stream, and the ".smk" cipher on the same bytes as the peer.
// Medians of five repetitions.
#include <benchmark/benchmark.h>

#include "sealed_bench_work.h"

namespace {

void BM_DeriveRunKey600k(benchmark::State& state)
{
    for (auto _ : state) sealed_bench::DeriveRunKeyOnce();
}

void BM_SealStream(benchmark::State& state)
{
    const sealed_bench::Bytes plain = sealed_bench::MakePlain(sealed_bench::kStreamBytes);
    for (auto _ : state) {
        sealed_bench::CountingSink sink;
        sealed_bench::SealStream(plain, sink);
        benchmark::DoNotOptimize(sink.written);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plain.size()));
}

void BM_OpenStream(benchmark::State& state)
{
    const sealed_bench::Bytes stored =
        sealed_bench::SealedContainer(sealed_bench::MakePlain(sealed_bench::kStreamBytes));
    sealed_bench::Bytes buffer(cipher::kChunkSize);
    cipher::PassphraseKeyCache keys(sealed_bench::PassphraseBytes());
    for (auto _ : state) benchmark::DoNotOptimize(sealed_bench::OpenStream(stored, buffer, keys));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sealed_bench::kStreamBytes));
}

void BM_SmkEncipherPeer(benchmark::State& state)
{
    sealed_bench::Bytes plain = sealed_bench::MakePlain(sealed_bench::kStreamBytes);
    for (auto _ : state) {
        sealed_bench::SmkEncipher(plain);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plain.size()));
}

constexpr int kRepetitions = 5;

BENCHMARK(BM_DeriveRunKey600k)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_SealStream)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenStream)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_SmkEncipherPeer)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
