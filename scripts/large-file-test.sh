#!/usr/bin/env bash
# Encrypts a 4.5 GiB sparse file through the encryption job under Wine, checks the
# container against it byte for byte, restores it through the decryption job and
# compares the restored file with the source byte for byte
# (tests/win/decrypt/large_file_round_trip_test.cpp). Needs about 10 GiB of free disk
# space for the container and the restored file and takes many minutes, so it is not
# part of scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh windows
VORNAKEL_LARGE_FILE_TEST=1 WINEDEBUG=-all scripts/wine-run build/windows/tests/win/win_jobs_tests.exe \
  --gtest_filter='LargeFileTest.*'
