#!/usr/bin/env bash
# Sets up the machine and runs every test: the native unit tests (plain and with
# sanitizers) and the Windows tests under Wine with a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

# C/C++ files changed since the formatting commit recorded in .clang-format-base are
# formatted as .clang-format says (scripts/check-format.sh).
if [ -f .clang-format-base ]; then
  scripts/check-format.sh
else
  echo "== format: no formatting commit recorded in .clang-format-base; not checked"
fi

jobs="$(nproc)"
for preset in native native-asan; do
  echo "== $preset"
  scripts/build.sh "$preset"
  ctest --preset "$preset" -j "$jobs"
done

echo "== windows (under Wine)"
scripts/build.sh windows
source scripts/wine-env.sh
vk_wine_prefix
# Printed at the very end, after a failure too: what the Wine run skipped, and why.
trap 'scripts/skipped-tests.sh build/windows/Testing/Temporary/LastTest.log "windows, under Wine"' EXIT
ctest_windows=(ctest --preset windows -j "$jobs" --timeout 900)
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "${ctest_windows[@]}"
else
  "${ctest_windows[@]}"
fi
