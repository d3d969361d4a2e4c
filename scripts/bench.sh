#!/usr/bin/env bash
# Builds and runs the benchmarks; each prints its figures next to a peer measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh bench
for benchmark in build/bench/bench/*_bench; do
  [ -x "$benchmark" ] && "$benchmark"
done

# Wine benchmarks: built with the windows preset (only their own targets), run in the
# project's Wine environment. The scan benchmark makes its tree of 100,000 files once,
# under build/windows, and compares ScanInputs with "cmd /c dir /s /b" over it.
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target scan_bench
scripts/wine-run build/windows/bench/scan_bench/scan_bench.exe "Z:$PWD/build/windows/scan-bench-tree"

# Wine benchmark of the sealed format's derivation, sealing and opening over CNG, beside
# the ".smk" cipher (the native figures come from build/bench/bench/sealed_bench above).
cmake --build --preset windows -j "$(nproc)" --target sealed_bench_wine
scripts/wine-run build/windows/bench/sealed_bench/sealed_bench_wine.exe

# Wine twin of bench/smk_bench.sh: smk.exe in both formats next to 7za.exe in the same
# Wine session, on the same tmpfs files.
bench/smk_bench_wine.sh

# Wine benchmark of the encryption job through the real program, next to 7-Zip on the
# same files in tmpfs (see the script for what it measures).
bench/encrypt_bench/encrypt_bench.sh

# Wine benchmark of the decryption job through the real program, next to 7-Zip
# extracting the same files in tmpfs (see the script for what it measures).
bench/decrypt_bench/decrypt_bench.sh

# Wine benchmark of the start-up: from the start of the process to the key dialog on
# screen, next to a program that only shows one dialog, in the same Wine session.
bench/startup_bench/startup_bench.sh
