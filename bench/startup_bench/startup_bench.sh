#!/usr/bin/env bash
# Start-up benchmark: the time from the start of vornakel.exe's process to its key
# dialog on screen, next to minimal_dialog.exe, a program built with the same
# toolchain and link flags that does nothing but show one dialog, under the same Wine
# session. startup_bench.exe starts each process, looks for its dialog every 2 ms,
# then cancels it and waits for the end (see startup_bench.cpp). Cases:
#   - vornakel.exe with one small file, to its encryption-key dialog;
#   - vornakel.exe with one ".smk" container (made by smk.exe beforehand, not timed),
#     to its decryption-key dialog;
#   - minimal_dialog.exe;
#   - for information, minimal_dialog_libraries.exe: the same program with
#     vornakel.exe's system libraries and manifest, what Wine takes for those alone;
#   - for information, vornakel.exe with a folder of 10,000 files (STARTUP_BENCH_FOLDER,
#     0 leaves it out): its scan is in the figure.
# Each round runs every case once; the minimal programs go first in odd rounds and last
# in even ones. STARTUP_BENCH_ROUNDS rounds (default 10, as each run is short); the
# medians are compared, and the ratio start-up / minimal is held against 1.3x.
# The inputs live in one tmpfs folder that Wine sees as drive V:. Every run goes to one
# Wine session whose desktop is held by desktop_keeper.exe, as on a person's machine
# (bench/wine_session.sh), so no run times the start of an X server or of Wine's desktop
# process.
set -euo pipefail
cd "$(dirname "$0")/../.."

work=/dev/shm/vornakel-startup-bench
rounds="${STARTUP_BENCH_ROUNDS:-10}"
folder_count="${STARTUP_BENCH_FOLDER:-10000}"
source scripts/wine-env.sh
source bench/wine_session.sh
drive_link="$WINEPREFIX/dosdevices/v:"

cleanup() { bench_wine_session_stop; rm -f "$drive_link"; rm -rf "$work"; }
trap cleanup EXIT

cmake --preset windows >/dev/null
cmake --build --preset windows -j 2 --target startup_bench minimal_dialog minimal_dialog_libraries desktop_keeper smk

rm -rf "$work"
mkdir -p "$work/in"
head -c 4096 /dev/urandom >"$work/in/one.bin"
if [ "$folder_count" -gt 0 ]; then
  python3 - "$work/in/many" "$folder_count" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
os.makedirs(folder)
for i in range(count):
    with open(os.path.join(folder, f"f{i:05d}.dat"), "wb") as f:
        f.write(os.urandom(4096))
PY
fi

# Wine must have made its prefix before the drive link goes into it, and the link
# must be there before the session starts: its services learn the drives then.
vk_wine_prefix
ln -sfn "$work" "$drive_link"
bench_wine_session_start build/windows/bench/desktop_keeper/desktop_keeper.exe
bench_exe=build/windows/bench/startup_bench/startup_bench.exe

# The container of the decryption case, made by smk.exe under the same Wine (so under
# the same header key as vornakel.exe), outside the timing.
SMK_KEY=Kagi2026bench scripts/wine-run build/windows/bin/smk.exe create -q -o 'V:\in\one.smk' 'V:\in\one.bin'
[ -f "$work/in/one.smk" ] || { echo "smk.exe made no container" >&2; exit 1; }

# One timed run: "<case>=<seconds to the dialog>"; a failed run ends the benchmark.
timed() {
  local name=$1 line
  shift
  line=$(scripts/wine-run "$bench_exe" "$@" | tr -d '\r' | grep '^startup=')
  echo "$name=$(echo "$line" | sed 's/^startup=\([0-9.]*\) .*/\1/')"
}

# The cases of vornakel.exe, one run each, on one line.
vornakel_runs() {
  local encrypt decrypt folder=""
  encrypt=$(timed encrypt encrypt 'V:\in\one.bin')
  decrypt=$(timed decrypt decrypt 'V:\in\one.smk')
  if [ "$folder_count" -gt 0 ]; then folder=" $(timed folder encrypt 'V:\in\many')"; fi
  echo "$encrypt $decrypt$folder"
}

# The minimal programs, one run each, on one line.
minimal_runs() {
  local minimal libraries
  minimal=$(timed minimal minimal)
  libraries=$(timed libraries minimal-libraries)
  echo "$minimal $libraries"
}

echo "Start-up to the first dialog under one Wine session, tmpfs, $rounds rounds:"
for ((round = 1; round <= rounds; round++)); do
  if ((round % 2 == 1)); then
    minimal=$(minimal_runs)
    others=$(vornakel_runs)
    echo "$round minimal-first $minimal $others"
  else
    others=$(vornakel_runs)
    minimal=$(minimal_runs)
    echo "$round vornakel-first $others $minimal"
  fi
done | python3 bench/startup_bench/report_startup.py 1.3 "$folder_count"
