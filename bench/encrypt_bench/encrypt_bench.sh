#!/usr/bin/env bash
# Encryption benchmark: vornakel.exe under Wine, driven through its dialogs by
# encrypt_bench.exe, next to the Windows 7-Zip ("7za.exe a -mx0 -p<key>", npm's
# 7zip-bin, bench/bench_peer.sh) under the same Wine session, and the Linux 7-Zip
# ("7z a -mx0 -p<key>", Debian's p7zip-full) on the same files in the same run,
# everything on tmpfs (/dev/shm):
#   - one file of 512 MiB, and 10,000 files of 4 KiB, into one container each;
#     each side runs 4 times (ENCRYPT_BENCH_ROUNDS), the sides take turns in going
#     first, and the medians are compared;
#   - a floor measured in the same rounds: encrypt_floor.exe, under the same Wine,
#     does only the unavoidable work (1 MiB chunks read, combined, written and
#     flushed; per small file open, read, write into one output, close), timed
#     inside its process;
#   - the program's peak working set for a 64 MiB and a 1 GiB file.
# Restoring (7z x against the program's decryption) is not measured here yet.
# Both sides are timed from the start of their process, their own scan of the inputs
# included (see encrypt_bench.cpp for the program's time windows); the verdict is
# taken on that fair window, and the program's window from the press of Save alone
# is printed beside it.
# ENCRYPT_BENCH_SIZE=small runs the same steps on small inputs (8 MiB, 200 files,
# 4 MiB and 16 MiB) to see that the benchmark works; its figures mean little.
# The inputs live in one tmpfs folder that Wine sees as drive V:.
# Every run goes to one Wine session with its desktop already running, as on a
# person's machine (bench/wine_session.sh), so no run times the start of an X server
# or of Wine's desktop.
set -euo pipefail
cd "$(dirname "$0")/../.."

work=/dev/shm/vornakel-encrypt-bench
key=Kagi2026bench
rounds="${ENCRYPT_BENCH_ROUNDS:-4}"
# The container formats measured: ".smk", and the sealed ".smkx" (its one derivation of
# 600,000 rounds counts in both of the program's windows).
formats="${BENCH_FORMATS:-smk smkx}"
source scripts/wine-env.sh
source bench/wine_session.sh
source bench/bench_rounds.sh
source bench/bench_inputs.sh
source bench/bench_peer.sh
drive_link="$WINEPREFIX/dosdevices/v:"

bench_sizes "${ENCRYPT_BENCH_SIZE:-full}"

cleanup() { bench_wine_session_stop; rm -f "$drive_link"; rm -rf "$work"; }
trap cleanup EXIT

cmake --preset windows >/dev/null
cmake --build --preset windows -j 2 --target encrypt_bench encrypt_floor desktop_keeper
bench_peer_install

rm -rf "$work"
bench_make_inputs "$work/in"
mkdir -p "$work/out"

# Wine must have made its prefix before the drive link goes into it, and the link
# must be there before the session starts: its services learn the drives then. One
# Wine session and X server serve every run (bench/wine_session.sh).
vk_wine_prefix
ln -sfn "$work" "$drive_link"
bench_wine_session_start build/windows/bench/desktop_keeper/desktop_keeper.exe
bench_exe=build/windows/bench/encrypt_bench/encrypt_bench.exe
floor_exe=build/windows/bench/encrypt_bench/encrypt_floor.exe

# Seconds of the floor's own work: "floor=<s>".
floor_figures() {
  scripts/wine-run "$floor_exe" "$1" "$2" 'V:\out\floor.bin' | tr -d '\r' | grep '^floor='
}

# Seconds of one 7z run from its start to its end, its output removed afterwards.
seven_zip_seconds() {
  local archive=$1 input=$2 start end
  start=$(date +%s.%N)
  7z a -mx0 "-p$key" "$archive" "$input" >/dev/null
  end=$(date +%s.%N)
  rm -f "$archive"
  echo "$end - $start" | bc -l
}

# One timed run of the program: "fair=... work=... process=... lastfile=...".
vornakel_figures() {
  scripts/wine-run "$bench_exe" run "$1" "$2" ${3:+"$3"} | tr -d '\r' | grep '^fair='
}

# One timed run of 7za.exe into V:\out\peer.7z, removed afterwards.
windows_peer_seconds() {
  bench_peer_seconds a -mx0 "-p$key" 'V:\out\peer.7z' "$1"
  rm -f "$work/out/peer.7z"
}

# The sides of a case, for bench_alternate_rounds: the case_* values are set by
# compare.
peer_run() { seven_zip_seconds "$work/out/peer.7z" "$case_unix_input"; }
windows_peer_run() { windows_peer_seconds "$case_wine_input"; }
program_run() { vornakel_figures "$case_wine_input" 'V:\out\run.'"$case_format" "$case_counter"; }
floor_run() { floor_figures "$case_floor_mode" "$case_wine_input"; }

# Runs one case in alternating rounds and prints every round, the medians and verdicts.
compare() {
  local label=$1 goal=$2 floor_goal=$3
  case_floor_mode=$4 case_unix_input=$5 case_wine_input=$6 case_counter=${7:-}
  bench_alternate_rounds |
    bench_report "$label" "$goal" "$floor_goal" 7z "7z a -mx0 -p" "7za.exe a -mx0 -p" Save "no scan, no process start"
}

for case_format in $formats; do
  echo "Encryption into one gathered container (.$case_format), tmpfs, median of $rounds rounds per side:"
  compare "one file of $big_mib MiB, .$case_format" 0.4 1.3 big "$work/in/big.bin" 'V:\in\big.bin'
  compare "$small_count files of 4 KiB, .$case_format" 0.4 1.3 small "$work/in/small" 'V:\in\small' "[ $small_count / $small_count ]"
done

pictures=build/windows/tests/e2e/pictures
mkdir -p "$pictures"
echo "(in\\mid.bin is $mid_mib MiB, in\\huge.bin $huge_mib MiB)"
scripts/wine-run "$bench_exe" memory 'V:\' "Z:$(realpath "$pictures" | tr / '\\')"
