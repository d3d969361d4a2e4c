#!/usr/bin/env bash
# Builds the container-reading, extracting and sealed-reading fuzz target with clang
# (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and runs it for SECONDS
# (default 60) on one core.
# New inputs go to build/fuzz/corpus; the seeds in tests/fuzz/corpus are read only.
# A finding is written to build/fuzz/ and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
out=build/fuzz
mkdir -p "$out/corpus"

# The extract path runs the command-line tool's own code with its Linux file layer.
smk_sources=()
for file in src/smk/*.cpp; do
  case "$file" in src/smk/main.cpp|src/smk/platform_win32.cpp) ;; *) smk_sources+=("$file") ;; esac
done
# The cipher with its native cryptographic library (OpenSSL's libcrypto), not the Windows one.
cipher_sources=()
for file in src/cipher/*.cpp; do
  [ "$file" = src/cipher/crypto_cng.cpp ] || cipher_sources+=("$file")
done
sources=("${cipher_sources[@]}" "${smk_sources[@]}" tests/fuzz/container_reading.cpp tests/fuzz/container_extracting.cpp
  tests/fuzz/sealed_reading.cpp tests/fuzz/fuzz_target.cpp)
if [ ! -x "$out/reader_fuzz" ] || [ -n "$(find "${sources[@]}" src/cipher/*.h src/smk/*.h tests/fuzz/*.h -newer "$out/reader_fuzz" 2>/dev/null)" ]; then
  echo "fuzz: building $out/reader_fuzz"
  clang++ -std=c++20 -g -O1 -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -DVORNAKEL_HEADER_KEY='"VornaKey"' -Isrc -Itests/fuzz \
    "${sources[@]}" -lcrypto -o "$out/reader_fuzz"
fi

"$out/reader_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -artifact_prefix="$out/" -print_final_stats=1 \
  "$out/corpus" tests/fuzz/corpus
