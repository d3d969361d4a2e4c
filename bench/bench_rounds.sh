# Sourced by the benchmark scripts: the rounds of one case, alternating the program
# with its peers, and the report of their medians.

# Runs the case `rounds` times: the peers first in odd rounds and the program first in
# even ones (so neither always finds the caches the other warmed), then the floor.
# The sourcing script defines peer_run (prints the Linux 7-Zip's seconds),
# windows_peer_run (prints "win7za=..." for 7za.exe under the same Wine),
# program_run (prints "fair=... work=... process=... lastfile=...") and floor_run
# (prints "floor=..."), each for the case it has set up. Prints one line per round:
# "<round> <order> <peer seconds> fair=... ... win7za=... floor=...".
bench_alternate_rounds() {
  local round peer windows_peer figures floor
  for ((round = 1; round <= rounds; round++)); do
    if ((round % 2 == 1)); then
      peer=$(peer_run)
      windows_peer=$(windows_peer_run)
      figures=$(program_run)
      echo -n "$round peers-first $peer $figures $windows_peer"
    else
      figures=$(program_run)
      windows_peer=$(windows_peer_run)
      peer=$(peer_run)
      echo -n "$round vornakel-first $peer $figures $windows_peer"
    fi
    floor=$(floor_run)
    echo " $floor"
  done
}

# Prints the rounds of bench_alternate_rounds (read from standard input), their
# medians and the verdicts against the goals:
# bench_report LABEL GOAL FLOOR_GOAL PEER_SHORT PEER_COMMAND WINDOWS_PEER_COMMAND PRESS REFERENCE_NOTE
bench_report() {
  python3 "$(dirname "${BASH_SOURCE[0]}")/report_rounds.py" "$@"
}
