#!/usr/bin/env bash
# The twin of bench/smk_bench.sh under Wine: the Windows build of smk (smk.exe, whose
# sealed format runs on the system's CNG) creates and extracts one 512 MiB file and
# 10,000 files of 4 KiB, in ".smk" and in the sealed format (600,000 derivation rounds
# once per run, included), next to the Windows 7-Zip storing with a password
# (7za.exe a -mx0 -p / x -p, bench/bench_peer.sh) in the same Wine session, on the same
# tmpfs files (Wine's drive V:), in alternating rounds; medians are printed. A sealed
# create of one empty file shows what the derivation alone costs a run.
#
#   bench/smk_bench_wine.sh [ROUNDS]   (default 3; builds build/windows/bin/smk.exe first)
#
# Prints a Markdown table for the README. The figures are not checked by any test.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-3}"
read -r load _ < /proc/loadavg
cores="$(nproc)"
echo "load average $load on $cores cores"
if awk -v l="$load" -v c="$cores" 'BEGIN {exit !(l > c / 2)}'; then
  echo "smk_bench_wine: warning: the machine is busy (load $load on $cores cores); the figures will be noisy" >&2
fi
source scripts/wine-env.sh
vk_wine_prefix
source bench/wine_session.sh
source bench/bench_peer.sh
bench_peer_install
cmake --preset windows >/dev/null
cmake --build build/windows --target smk -j2 >/dev/null
smk="$PWD/build/windows/bin/smk.exe"
# Wine passes the environment on to smk.exe (names of the VK_ kind excepted).
export SMK_KEY=bench-key-1234

work="$(mktemp -d /dev/shm/smk-bench-wine.XXXXXX)"
drive_link="$WINEPREFIX/dosdevices/v:"
cleanup() { bench_wine_session_stop; rm -f "$drive_link"; rm -rf "$work"; }
trap cleanup EXIT
source bench/smk_bench_inputs.sh
smk_bench_make_inputs "$work"
mkdir -p "$work/empty"
: > "$work/empty/file.bin"
ln -sfn "$work" "$drive_link"
bench_wine_session_start

now() { date +%s.%N; }
declare -A times

# One timed step: name, then the Windows program and its arguments (paths on V:).
timed() {
  local name="$1"; shift
  local start end log
  start=$(now)
  log=$(wine "$@" 2>&1) || { echo "$name failed:" >&2; echo "$log" >&2; exit 1; }
  end=$(now)
  times[$name]+="$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.6f", b - a}') "
}

run_tool() {
  local tool="$1" set="$2"
  local out="$work/out-$tool"
  rm -rf "$out" && mkdir -p "$out"
  case "$tool" in
    smk)
      timed "$set-create-smk" "$smk" create -q -o "V:\\out-$tool\\a.smk" "V:\\$set"
      timed "$set-extract-smk" "$smk" extract -q -C "V:\\out-$tool\\x" "V:\\out-$tool\\a.smk" ;;
    smkx)
      timed "$set-create-smkx" "$smk" create --sealed -q -o "V:\\out-$tool\\a.smkx" "V:\\$set"
      timed "$set-extract-smkx" "$smk" extract -q -C "V:\\out-$tool\\x" "V:\\out-$tool\\a.smkx" ;;
    7z)
      timed "$set-create-7z" "$peer_exe" a -mx0 -p"$SMK_KEY" "V:\\out-$tool\\a.7z" "V:\\$set"
      timed "$set-extract-7z" "$peer_exe" x -p"$SMK_KEY" -o"V:\\out-$tool\\x" "V:\\out-$tool\\a.7z" ;;
  esac
  rm -rf "$out"
}

orders=("smk smkx 7z" "smkx 7z smk" "7z smk smkx")
for ((round = 0; round < rounds; ++round)); do
  for set in one many; do
    for tool in ${orders[round % 3]}; do run_tool "$tool" "$set"; done
  done
  rm -rf "$work/out-empty" && mkdir -p "$work/out-empty"
  timed "empty-create-smk" "$smk" create -q -o "V:\\out-empty\\a.smk" "V:\\empty\\file.bin"
  timed "empty-create-smkx" "$smk" create --sealed -q -o "V:\\out-empty\\a.smkx" "V:\\empty\\file.bin"
done


echo "| Work under Wine (tmpfs, median of $rounds alternating rounds) | smk.exe | smk.exe --sealed | 7za.exe -mx0 -p | smk / 7za | sealed / 7za |"
echo "|---|---|---|---|---|---|"
for set in one many; do
  label="one 512 MiB file"; [ "$set" = many ] && label="10,000 files of 4 KiB"
  for step in create extract; do
    s=$(echo "${times[$set-$step-smk]}" | median)
    x=$(echo "${times[$set-$step-smkx]}" | median)
    z=$(echo "${times[$set-$step-7z]}" | median)
    printf "| %s, %s | %.3f s | %.3f s | %.3f s | %.2fx | %.2fx |\n" "$step" "$label" "$s" "$x" "$z" \
      "$(awk -v a="$s" -v b="$z" 'BEGIN {print a / b}')" "$(awk -v a="$x" -v b="$z" 'BEGIN {print a / b}')"
  done
done
s=$(echo "${times[empty-create-smk]}" | median)
x=$(echo "${times[empty-create-smkx]}" | median)
printf "| create, one empty file (the process; sealed: plus one derivation) | %.3f s | %.3f s | | | |\n" "$s" "$x"
