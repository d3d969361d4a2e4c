#!/usr/bin/env bash
# Decryption benchmark: vornakel.exe under Wine, driven through its decryption-key
# dialog and folder browser by decrypt_bench.exe, next to the Windows 7-Zip
# ("7za.exe x -p<key>", npm's 7zip-bin, bench/bench_peer.sh) under the same Wine
# session and the Linux 7-Zip ("7z x -p<key>", Debian's p7zip-full) extracting the
# same files, everything on tmpfs (/dev/shm):
#   - one file of 512 MiB, and 10,000 files of 4 KiB, each restored from one gathered
#     container made by the program's own encryption in this run; 7-Zip extracts
#     archives of the same files made in this run ("7z a -mx0 -p<key>"). Each side runs
#     4 times (DECRYPT_BENCH_ROUNDS), the sides take turns in going first, and the
#     medians are compared;
#   - a floor measured in the same rounds: decrypt_floor.exe, under the same Wine,
#     does only the unavoidable work of a restoration (the container read in 1 MiB
#     chunks, combined, written and flushed; per small file a 4 KiB read from the one
#     container, a new file created, written, closed), timed inside its process;
#   - the program's peak working set restoring a 64 MiB and a 1 GiB file.
# Both sides are timed from the start of their process (see decrypt_bench.cpp for the
# program's time windows); the verdict is taken on that fair window, and the program's
# window from the press of OK in the folder browser alone is printed beside it.
# Restored files are removed after every run, outside the timing.
# DECRYPT_BENCH_SIZE=small runs the same steps on small inputs (8 MiB, 200 files,
# 4 MiB and 16 MiB) to see that the benchmark works; its figures mean little.
# The inputs live in one tmpfs folder that Wine sees as drive V:.
# Every run goes to one Wine session with its desktop already running, as on a
# person's machine (bench/wine_session.sh), so no run times the start of an X server
# or of Wine's desktop.
set -euo pipefail
cd "$(dirname "$0")/../.."

work=/dev/shm/vornakel-decrypt-bench
key=Kagi2026bench
rounds="${DECRYPT_BENCH_ROUNDS:-4}"
source scripts/wine-env.sh
source bench/wine_session.sh
source bench/bench_rounds.sh
source bench/bench_inputs.sh
source bench/bench_peer.sh
drive_link="$WINEPREFIX/dosdevices/v:"

bench_sizes "${DECRYPT_BENCH_SIZE:-full}"
# The container formats measured: ".smk", and the sealed ".smkx" (its one derivation of
# 600,000 rounds counts in the fair window).
formats="${BENCH_FORMATS:-smk smkx}"

cleanup() { bench_wine_session_stop; rm -f "$drive_link"; rm -rf "$work"; }
trap cleanup EXIT

cmake --preset windows >/dev/null
cmake --build --preset windows -j 2 --target decrypt_bench decrypt_floor desktop_keeper
bench_peer_install

rm -rf "$work"
bench_make_inputs "$work/in"
mkdir -p "$work/out" "$work/restore"

# Wine must have made its prefix before the drive link goes into it, and the link
# must be there before the session starts: its services learn the drives then. One
# Wine session and X server serve every run (bench/wine_session.sh).
vk_wine_prefix
ln -sfn "$work" "$drive_link"
bench_wine_session_start build/windows/bench/desktop_keeper/desktop_keeper.exe
bench_exe=build/windows/bench/decrypt_bench/decrypt_bench.exe
floor_exe=build/windows/bench/decrypt_bench/decrypt_floor.exe

# The containers, made by the program itself, and 7-Zip's archives of the same files;
# the inputs of the timed cases are no longer needed after that.
echo "Making the containers and archives (not timed) ..."
for name in big mid huge small; do
  input='V:\in\'"$name"; [ "$name" = small ] || input="$input.bin"
  scripts/wine-run "$bench_exe" make "$input" 'V:\out\'"$name.smk" | tr -d '\r'
  case " $formats " in *" smkx "*)
    [ "$name" = big ] || [ "$name" = small ] && scripts/wine-run "$bench_exe" make "$input" 'V:\out\'"$name.smkx" | tr -d '\r' ;;
  esac
done
(cd "$work/in" && 7z a -mx0 "-p$key" "$work/out/big.7z" big.bin >/dev/null)
(cd "$work/in" && 7z a -mx0 "-p$key" "$work/out/small.7z" small >/dev/null)
rm -rf "$work/in"

# Seconds of one 7z extraction from its start to its end, its output removed afterwards.
seven_zip_seconds() {
  local archive=$1 start end
  mkdir -p "$work/restore/peer"
  start=$(date +%s.%N)
  7z x -y "-p$key" "-o$work/restore/peer" "$archive" >/dev/null
  end=$(date +%s.%N)
  rm -rf "$work/restore/peer"
  echo "$end - $start" | bc -l
}

# Seconds of the floor's own work: "floor=<s>"; its outputs removed afterwards.
floor_figures() {
  local mode=$1 container=$2
  mkdir -p "$work/restore/floor"
  if [ "$mode" = big ]; then
    scripts/wine-run "$floor_exe" big "$container" 'V:\restore\floor\big.bin'
  else
    scripts/wine-run "$floor_exe" small "$container" 'V:\restore\floor' "$small_count"
  fi | tr -d '\r' | grep '^floor='
  rm -rf "$work/restore/floor"
}

# One timed restoration by the program: "fair=... work=... process=... lastfile=...".
vornakel_figures() {
  mkdir -p "$work/restore/run"
  scripts/wine-run "$bench_exe" run "$1" 'V:\restore\run' ${2:+"$2"} | tr -d '\r' | grep '^fair='
  rm -rf "$work/restore/run"
}

# Seconds of one 7za.exe extraction into V:\restore\peer7za, its output removed afterwards.
windows_peer_seconds() {
  mkdir -p "$work/restore/peer7za"
  bench_peer_seconds x -y "-p$key" '-oV:\restore\peer7za' "$1"
  rm -rf "$work/restore/peer7za"
}

# The sides of a case, for bench_alternate_rounds: the case_* values are set by
# compare.
peer_run() { seven_zip_seconds "$case_archive"; }
windows_peer_run() { windows_peer_seconds "$case_wine_archive"; }
program_run() { vornakel_figures "$case_container" "$case_counter"; }
floor_run() { floor_figures "$case_floor_mode" "$case_container"; }

# Runs one case in alternating rounds and prints every round, the medians and verdicts.
compare() {
  local label=$1 goal=$2 floor_goal=$3
  case_floor_mode=$4 case_archive=$5 case_container=$6 case_counter=${7:-}
  case_wine_archive='V:\out\'"$(basename "$case_archive")"
  bench_alternate_rounds |
    bench_report "$label" "$goal" "$floor_goal" "7z x" "7z x -p" "7za.exe x -p" OK "no process start, no header read"
}

for format in $formats; do
  echo "Restoration from one gathered container (.$format), tmpfs, median of $rounds rounds per side:"
  compare "one file of $big_mib MiB, .$format" 0.4 1.3 big "$work/out/big.7z" 'V:\out\big.'"$format"
  compare "$small_count files of 4 KiB, .$format" 0.4 1.3 small "$work/out/small.7z" 'V:\out\small.'"$format" "[ $small_count / $small_count ]"
done

pictures=build/windows/tests/e2e/pictures
mkdir -p "$pictures"
echo "(mid.bin is $mid_mib MiB, huge.bin $huge_mib MiB)"
scripts/wine-run "$bench_exe" memory 'V:\' "Z:$(realpath "$pictures" | tr / '\\')"
