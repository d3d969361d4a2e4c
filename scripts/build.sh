#!/usr/bin/env bash
# Configures and builds one preset (windows, native, native-asan or bench).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="$1"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
