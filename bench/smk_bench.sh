#!/usr/bin/env bash
# Benchmark of the command-line tool smk, natively on tmpfs (/dev/shm): create and
# extract of one 512 MiB file and of 10,000 files of 4 KiB, in ".smk" and in the sealed
# format (create --sealed: 600,000 derivation rounds once per run, the figures include
# it), next to 7-Zip storing with a password (7z a -mx0 -p / 7z x) and to cp -r as the
# floor, in alternating rounds (the order of the tools turns every round); medians are
# printed. Then
# the peak resident size of smk for one file of 64 MiB and of 1 GiB (/usr/bin/time -v).
#
#   bench/smk_bench.sh [ROUNDS]        (default 5; builds build/native/bin/smk first)
#
# Prints a Markdown table for the README. The figures are not checked by any test.
# Extracting one large file reads and writes on two threads, so the figures mean little
# on a machine that others keep busy: the load average is printed first, with a
# warning when it is above half the number of cores.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-5}"
read -r load _ < /proc/loadavg
cores="$(nproc)"
echo "load average $load on $cores cores"
if awk -v l="$load" -v c="$cores" 'BEGIN {exit !(l > c / 2)}'; then
  echo "smk_bench: warning: the machine is busy (load $load on $cores cores); the figures will be noisy" >&2
fi
command -v 7z >/dev/null || { echo "smk_bench: 7z is missing (scripts/setup.sh installs p7zip-full)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "smk_bench: /usr/bin/time is missing" >&2; exit 1; }
cmake --preset native >/dev/null
cmake --build build/native --target smk -j2 >/dev/null
smk="$PWD/build/native/bin/smk"
export SMK_KEY=bench-key-1234

work="$(mktemp -d /dev/shm/smk-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT
source bench/smk_bench_inputs.sh
smk_bench_make_inputs "$work"

now() { date +%s.%N; }
declare -A times

# One timed step: name, then the command.
timed() {
  local name="$1"; shift
  local start end
  start=$(now)
  "$@" >/dev/null 2>&1
  end=$(now)
  times[$name]+="$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.6f", b - a}') "
}

run_tool() {
  local tool="$1" set="$2"
  local out="$work/out-$tool"
  rm -rf "$out" && mkdir -p "$out"
  case "$tool" in
    smk)
      timed "$set-create-smk" "$smk" create -q -o "$out/a.smk" "$work/$set"
      timed "$set-extract-smk" "$smk" extract -q -C "$out/x" "$out/a.smk" ;;
    smkx)
      timed "$set-create-smkx" "$smk" create --sealed -q -o "$out/a.smkx" "$work/$set"
      timed "$set-extract-smkx" "$smk" extract -q -C "$out/x" "$out/a.smkx" ;;
    7z)
      timed "$set-create-7z" 7z a -mx0 -p"$SMK_KEY" "$out/a.7z" "$work/$set"
      timed "$set-extract-7z" 7z x -p"$SMK_KEY" -o"$out/x" "$out/a.7z" ;;
    cp)
      timed "$set-create-cp" cp -r "$work/$set" "$out/c"
      timed "$set-extract-cp" cp -r "$out/c" "$out/x" ;;
  esac
  rm -rf "$out"
}

orders=("smk smkx 7z cp" "smkx 7z cp smk" "7z cp smk smkx" "cp smk smkx 7z")
for ((round = 0; round < rounds; ++round)); do
  for set in one many; do
    for tool in ${orders[round % 4]}; do run_tool "$tool" "$set"; done
  done
done


echo "| Work (tmpfs, median of $rounds alternating rounds) | smk | smk --sealed | 7z -mx0 -p | cp -r | smk / 7z | sealed / 7z | smk / cp |"
echo "|---|---|---|---|---|---|---|---|"
for set in one many; do
  label="one 512 MiB file"; [ "$set" = many ] && label="10,000 files of 4 KiB"
  for step in create extract; do
    s=$(echo "${times[$set-$step-smk]}" | median)
    x=$(echo "${times[$set-$step-smkx]}" | median)
    z=$(echo "${times[$set-$step-7z]}" | median)
    c=$(echo "${times[$set-$step-cp]}" | median)
    printf "| %s, %s | %.3f s | %.3f s | %.3f s | %.3f s | %.2fx | %.2fx | %.2fx |\n" "$step" "$label" "$s" "$x" "$z" "$c" \
      "$(awk -v a="$s" -v b="$z" 'BEGIN {print a / b}')" "$(awk -v a="$x" -v b="$z" 'BEGIN {print a / b}')" \
      "$(awk -v a="$s" -v b="$c" 'BEGIN {print a / b}')"
  done
done

# Peak resident size: one file of 64 MiB and one of 1 GiB, created and extracted.
rss() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident/ {gsub(/ /, "", $2); print $2}'; }
echo
echo "| Peak resident size (KiB) | 64 MiB file | 1 GiB file | difference |"
echo "|---|---|---|---|"
declare -A peak
for size in 64 1024; do
  mkdir -p "$work/rss$size"
  head -c $((size << 20)) /dev/zero > "$work/rss$size/file.bin"
  peak[create$size]=$(rss "$smk" create -q -o "$work/rss$size.smk" "$work/rss$size/file.bin")
  peak[extract$size]=$(rss "$smk" extract -q -C "$work/rss$size-out" "$work/rss$size.smk")
  rm -rf "$work/rss$size" "$work/rss$size-out"
done
for step in create extract; do
  a=${peak[${step}64]}; b=${peak[${step}1024]}
  echo "| smk $step | $a | $b | $((b - a)) |"
done
