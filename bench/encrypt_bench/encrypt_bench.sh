#!/usr/bin/env bash
# Encryption benchmark: vornakel.exe under Wine, driven through its dialogs by
# encrypt_bench.exe, next to 7-Zip ("7z a -mx0 -p<key>", Debian's p7zip-full) on the
# same files in the same run, everything on tmpfs (/dev/shm):
#   - one file of 512 MiB, and 10,000 files of 4 KiB, into one container each;
#   - the program's peak working set for a 64 MiB and a 1 GiB file.
# The inputs live in one tmpfs folder that Wine sees as drive V:.
set -euo pipefail
cd "$(dirname "$0")/../.."

work=/dev/shm/vornakel-encrypt-bench
key=Kagi2026bench
source scripts/wine-env.sh
drive_link="$WINEPREFIX/dosdevices/v:"

cleanup() { rm -f "$drive_link"; rm -rf "$work"; }
trap cleanup EXIT

cmake --preset windows >/dev/null
cmake --build --preset windows -j 2 --target encrypt_bench

rm -rf "$work"
mkdir -p "$work/in/small" "$work/out"
head -c 512M /dev/urandom >"$work/in/big.bin"
head -c 64M /dev/urandom >"$work/in/mid.bin"
head -c 1G /dev/urandom >"$work/in/huge.bin"
python3 - "$work/in/small" <<'PY'
import os, sys
folder = sys.argv[1]
for i in range(10000):
    with open(os.path.join(folder, f"f{i:05d}.dat"), "wb") as f:
        f.write(os.urandom(4096))
PY

# Seconds of one 7z run, its output removed afterwards.
seven_zip_seconds() {
  local archive=$1 input=$2 start end
  start=$(date +%s.%N)
  7z a -mx0 "-p$key" "$archive" "$input" >/dev/null
  end=$(date +%s.%N)
  rm -f "$archive"
  echo "$end - $start" | bc -l
}
seven_big=$(seven_zip_seconds "$work/out/big.7z" "$work/in/big.bin")
seven_small=$(seven_zip_seconds "$work/out/small.7z" "$work/in/small")

# Wine must have made its prefix before the drive link goes into it.
[ -d "$WINEPREFIX/dosdevices" ] || scripts/wine-run cmd /c exit 0 >/dev/null 2>&1 || true
ln -sfn "$work" "$drive_link"
pictures=build/windows/tests/e2e/pictures
mkdir -p "$pictures"
scripts/wine-run build/windows/bench/encrypt_bench/encrypt_bench.exe 'V:\' "$seven_big" "$seven_small" \
  "Z:$(realpath "$pictures" | tr / '\\')"
