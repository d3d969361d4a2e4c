# Sourced by the benchmark scripts: one X server and one Wine session (its server,
# desktop and services) kept alive for the whole benchmark. On a person's machine the
# desktop is running before the program starts; without this, every timed run would
# also start an X server and Wine's desktop process, which the program's fair window
# would count against it and 7-Zip's (a Linux program) would not.

# Starts the X server (when there is no display) and the session; call after
# vk_wine_prefix. Given the Unix path of desktop_keeper.exe (bench/desktop_keeper),
# it also keeps the session's desktop: Wine ends its desktop process about a second
# after the last program with a window has ended, and the next program that makes a
# window starts it again and waits for it, which every timed run would otherwise pay.
bench_wine_session_start() {
  if [ -z "${DISPLAY:-}" ]; then
    local number_file
    number_file="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
    bench_session_xvfb=$!
    local waited=0
    while [ ! -s "$number_file" ] && [ "$waited" -lt 100 ]; do sleep 0.1; waited=$((waited + 1)); done
    [ -s "$number_file" ] || { echo "the X server did not start" >&2; return 1; }
    export DISPLAY=":$(head -n 1 "$number_file")"
    rm -f "$number_file"
  fi
  wineserver -p
  # The first program of the session starts the services.
  wine cmd /c exit 0 >/dev/null 2>&1 || true
  if [ -n "${1:-}" ]; then
    local ready
    ready="$(mktemp -u)"
    wine "$1" "Z:$(echo "$ready" | tr / '\\')" >/dev/null 2>&1 &
    bench_session_keeper=$!
    local waited=0
    while [ ! -e "$ready" ] && [ "$waited" -lt 300 ]; do sleep 0.1; waited=$((waited + 1)); done
    [ -e "$ready" ] || { echo "the desktop keeper did not start" >&2; return 1; }
    rm -f "$ready"
  fi
}

# Ends the session (the desktop keeper with it) and the X server that
# bench_wine_session_start started.
bench_wine_session_stop() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "${bench_session_keeper:-}" ]; then wait "$bench_session_keeper" 2>/dev/null || true; fi
  if [ -n "${bench_session_xvfb:-}" ]; then
    kill "$bench_session_xvfb" 2>/dev/null || true
    wait "$bench_session_xvfb" 2>/dev/null || true
  fi
}
