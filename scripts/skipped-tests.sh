#!/usr/bin/env bash
# Lists the tests that a CTest run skipped, each with its reason, and counts them, so
# that a check that cannot run on this machine is seen in every run instead of
# passing quietly. Reads CTest's log of the last run (Testing/Temporary/LastTest.log),
# which holds the whole output of every test program: googletest prints a skip as
#     <file>:<line>: Skipped
#     <reason, one or more lines>
#     [  SKIPPED ] Suite.Test (N ms)
# Fails only when there is no log to read.
set -euo pipefail
log="${1:?usage: skipped-tests.sh <LastTest.log> [title]}"
title="${2:-$log}"
if [ ! -f "$log" ]; then
  echo "== skipped tests: no test log at $log" >&2
  exit 1
fi
awk -v title="$title" '
  { sub(/\r$/, "") }
  /^[0-9]+\/[0-9]+ Test: / { program = $3 }
  /^\[  SKIPPED \] [^ ]+ \([0-9]+ ms\)$/ {
    count++
    lines[count] = "  " program ": " $4 " -- " (reason == "" ? "(no reason given)" : reason)
    reason = ""; collecting = 0; next
  }
  /^\[ RUN      \] / { reason = ""; collecting = 0; next }
  /: Skipped$/ { collecting = 1; next }
  collecting && ($0 == "" || /^\[/) { collecting = 0; next }
  collecting { reason = reason (reason == "" ? "" : " ") $0; next }
  END {
    printf "== skipped tests (%s): %d\n", title, count
    for (k = 1; k <= count; k++) print lines[k]
  }
' "$log"
