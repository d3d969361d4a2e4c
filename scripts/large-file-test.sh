#!/usr/bin/env bash
# Encrypts a 4.5 GiB sparse file through the encryption job under Wine and checks
# the container against it byte for byte (tests/win/encrypt_large_file_test.cpp).
# Needs about 5 GiB of free disk space for the container and takes minutes, so it is
# not part of scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh windows
VORNAKEL_LARGE_FILE_TEST=1 WINEDEBUG=-all scripts/wine-run build/windows/tests/win/win_tests.exe \
  --gtest_filter='LargeFileTest.*'
