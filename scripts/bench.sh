#!/usr/bin/env bash
# Builds and runs the benchmarks; each prints its figures next to a peer measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh bench
for benchmark in build/bench/bench/*_bench; do
  [ -x "$benchmark" ] && "$benchmark"
done
