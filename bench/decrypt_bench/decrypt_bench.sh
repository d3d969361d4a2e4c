#!/usr/bin/env bash
# Decryption benchmark: vornakel.exe under Wine, driven through its decryption-key
# dialog and folder browser by decrypt_bench.exe, next to 7-Zip extracting the same
# files ("7z x -p<key>", Debian's p7zip-full), everything on tmpfs (/dev/shm):
#   - one file of 512 MiB, and 10,000 files of 4 KiB, each restored from one gathered
#     container made by the program's own encryption in this run; 7-Zip extracts
#     archives of the same files made in this run ("7z a -mx0 -p<key>"). Each side runs
#     3 times (DECRYPT_BENCH_ROUNDS), the sides take turns in going first, and the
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
rounds="${DECRYPT_BENCH_ROUNDS:-3}"
source scripts/wine-env.sh
source bench/wine_session.sh
drive_link="$WINEPREFIX/dosdevices/v:"

if [ "${DECRYPT_BENCH_SIZE:-full}" = small ]; then
  big_mib=8 mid_mib=4 huge_mib=16 small_count=200
else
  big_mib=512 mid_mib=64 huge_mib=1024 small_count=10000
fi

cleanup() { bench_wine_session_stop; rm -f "$drive_link"; rm -rf "$work"; }
trap cleanup EXIT

cmake --preset windows >/dev/null
cmake --build --preset windows -j 2 --target decrypt_bench decrypt_floor

rm -rf "$work"
mkdir -p "$work/in/small" "$work/out" "$work/restore"
head -c "${big_mib}M" /dev/urandom >"$work/in/big.bin"
head -c "${mid_mib}M" /dev/urandom >"$work/in/mid.bin"
head -c "${huge_mib}M" /dev/urandom >"$work/in/huge.bin"
python3 - "$work/in/small" "$small_count" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    with open(os.path.join(folder, f"f{i:05d}.dat"), "wb") as f:
        f.write(os.urandom(4096))
PY

# Wine must have made its prefix before the drive link goes into it, and the link
# must be there before the session starts: its services learn the drives then. One
# Wine session and X server serve every run (bench/wine_session.sh).
vk_wine_prefix
ln -sfn "$work" "$drive_link"
bench_wine_session_start
bench_exe=build/windows/bench/decrypt_bench/decrypt_bench.exe
floor_exe=build/windows/bench/decrypt_bench/decrypt_floor.exe

# The containers, made by the program itself, and 7-Zip's archives of the same files;
# the inputs of the timed cases are no longer needed after that.
echo "Making the containers and archives (not timed) ..."
for name in big mid huge small; do
  input='V:\in\'"$name"; [ "$name" = small ] || input="$input.bin"
  scripts/wine-run "$bench_exe" make "$input" 'V:\out\'"$name.smk" | tr -d '\r'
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

# Runs one case `rounds` times on each side, 7-Zip first in odd rounds and the
# program first in even ones, prints every round and then the medians and verdict.
compare() {
  local label=$1 goal=$2 floor_goal=$3 floor_mode=$4 archive=$5 container=$6 counter=${7:-}
  local results=() round seven figures floor
  for ((round = 1; round <= rounds; round++)); do
    if ((round % 2 == 1)); then
      seven=$(seven_zip_seconds "$archive")
      figures=$(vornakel_figures "$container" "$counter")
      results+=("$round 7z-first $seven $figures")
    else
      figures=$(vornakel_figures "$container" "$counter")
      seven=$(seven_zip_seconds "$archive")
      results+=("$round vornakel-first $seven $figures")
    fi
    floor=$(floor_figures "$floor_mode" "$container")
    results[-1]+=" $floor"
  done
  python3 - "$label" "$goal" "$floor_goal" "${results[@]}" <<'PY'
import statistics, sys
label, goal, floor_goal = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
rows = []
for line in sys.argv[4:]:
    number, order, seven, *pairs = line.split()
    figures = {key: float(value) for key, value in (pair.split("=") for pair in pairs)}
    rows.append((int(number), order, float(seven), figures))
print(f"{label}:")
for number, order, seven, v in rows:
    last = f", last file shown {v['lastfile']:.2f} s" if v["lastfile"] >= 0 else ""
    print(f"  round {number} ({order}): 7z x {seven:7.2f} s | vornakel fair {v['fair']:7.2f} s, "
          f"OK to result {v['work']:7.2f} s, whole process {v['process']:7.2f} s{last} | floor {v['floor']:6.2f} s")
seven = statistics.median(r[2] for r in rows)
fair = statistics.median(r[3]["fair"] for r in rows)
work = statistics.median(r[3]["work"] for r in rows)
process = statistics.median(r[3]["process"] for r in rows)
floor = statistics.median(r[3]["floor"] for r in rows)
verdict = "met" if fair / seven <= goal else "MISSED"
print(f"  median of {len(rows)}: 7z x -p {seven:.2f} s (its whole process), floor {floor:.2f} s (its own work)")
print(f"    vornakel from process start, user input excluded {fair:7.2f} s  ratio {fair / seven:5.2f}x"
      f"  goal <= {goal:.1f}x  {verdict}")
if floor_goal > 0:
    floor_verdict = "met" if work / floor <= floor_goal else "MISSED"
    print(f"    vornakel from the press of OK, to the floor        {work:7.2f} s  ratio {work / floor:5.2f}x"
          f"  goal <= {floor_goal:.1f}x  {floor_verdict}")
else:
    print(f"    vornakel from the press of OK, to the floor        {work:7.2f} s  ratio {work / floor:5.2f}x")
print(f"    vornakel from the press of OK only               {work:7.2f} s  ratio {work / seven:5.2f}x"
      f"  (no process start, no header read: not comparable, shown for reference)")
print(f"    vornakel whole process, dialogs included         {process:7.2f} s")
PY
}

echo "Restoration from one gathered container, tmpfs, median of $rounds rounds per side:"
compare "one file of $big_mib MiB" 0.6 1.5 big "$work/out/big.7z" 'V:\out\big.smk'
compare "$small_count files of 4 KiB" 2.0 0 small "$work/out/small.7z" 'V:\out\small.smk' "[ $small_count / $small_count ]"

pictures=build/windows/tests/e2e/pictures
mkdir -p "$pictures"
echo "(mid.bin is $mid_mib MiB, huge.bin $huge_mib MiB)"
scripts/wine-run "$bench_exe" memory 'V:\' "Z:$(realpath "$pictures" | tr / '\\')"
