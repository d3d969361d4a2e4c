// The sealed format's costs in the Windows build (the system's CNG, under Wine): the same
// work as sealed_bench.cpp, timed here because Google Benchmark is not built for Windows.
// Each figure is the median of five timed runs after one that is not timed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "sealed_bench_work.h"

namespace {

constexpr int kRuns = 5;

double MedianMilliseconds(const std::function<void()>& work)
{
    work();
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[kRuns / 2];
}

void Report(const char* name, double milliseconds, std::size_t bytes)
{
    if (bytes == 0) {
        std::printf("%-24s %10.1f ms\n", name, milliseconds);
    } else {
        std::printf("%-24s %10.1f ms  %8.1f MB/s\n", name, milliseconds, double(bytes) / 1e3 / milliseconds);
    }
}

}  // namespace

int main()
{
    std::printf("sealed format, %s, medians of %d runs, streams of %zu MiB\n", cipher::crypto::BackendName(), kRuns,
                sealed_bench::kStreamBytes >> 20);
    Report("DeriveRunKey600k", MedianMilliseconds(sealed_bench::DeriveRunKeyOnce), 0);

    sealed_bench::Bytes plain = sealed_bench::MakePlain(sealed_bench::kStreamBytes);
    Report("SealStream", MedianMilliseconds([&] {
               sealed_bench::CountingSink sink;
               sealed_bench::SealStream(plain, sink);
           }),
           plain.size());

    const sealed_bench::Bytes stored = sealed_bench::SealedContainer(plain);
    sealed_bench::Bytes buffer(cipher::kChunkSize);
    cipher::PassphraseKeyCache keys(sealed_bench::PassphraseBytes());
    Report("OpenStream", MedianMilliseconds([&] { sealed_bench::OpenStream(stored, buffer, keys); }), plain.size());

    Report("SmkEncipherPeer", MedianMilliseconds([&] { sealed_bench::SmkEncipher(plain); }), plain.size());
    return 0;
}
