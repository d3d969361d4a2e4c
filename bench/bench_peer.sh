# Sourced by the benchmark scripts: the Windows build of 7-Zip (7za.exe of npm's
# "7zip-bin" package), the peer that runs under the same Wine session as the program.
# It is installed for the benchmarks only, under build/bench-peer, when a benchmark
# first needs it; the tests never do.

bench_peer_folder=build/bench-peer
bench_peer_package=7zip-bin@5.2.0

# Sets peer_exe to the Unix path of 7za.exe, installing the package when it is missing.
bench_peer_install() {
  peer_exe="$bench_peer_folder/node_modules/7zip-bin/win/x64/7za.exe"
  [ -f "$peer_exe" ] && return 0
  # Node and npm from Debian, for the benchmarks only: the tests never need them, and a
  # machine whose Node comes from elsewhere already has its own npm.
  if ! command -v npm >/dev/null; then
    echo "Installing nodejs and npm (benchmark only) ..."
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends nodejs npm >/dev/null
  fi
  command -v npm >/dev/null || { echo "npm is missing and could not be installed" >&2; return 1; }
  echo "Installing $bench_peer_package into $bench_peer_folder (benchmark only) ..."
  mkdir -p "$bench_peer_folder"
  npm install --no-save --no-audit --no-fund --prefix "$bench_peer_folder" "$bench_peer_package" >/dev/null
  [ -f "$peer_exe" ] || { echo "the package has no $peer_exe" >&2; return 1; }
}

# Seconds of one run of 7za.exe under the session's Wine with the given arguments,
# from its start to its end, as "win7za=<s>"; its failure ends the benchmark.
bench_peer_seconds() {
  local start end
  start=$(date +%s.%N)
  local log
  log=$(scripts/wine-run "$peer_exe" "$@" 2>&1) || { echo "7za.exe $1 failed:" >&2; echo "$log" >&2; return 1; }
  end=$(date +%s.%N)
  echo "win7za=$(echo "$end - $start" | bc -l)"
}
