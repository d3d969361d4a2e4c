#!/usr/bin/env bash
# Sets up the machine, builds vornakel.exe and starts it under Wine with the given paths.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh windows
echo "vornakel.exe: $(pwd)/build/windows/bin/vornakel.exe"
exec scripts/wine-run build/windows/bin/vornakel.exe "$@"
