#!/bin/sh
# Lists the GoogleTest cases that skipped in a ctest run, each once with its reason, from the
# run's log (ctest counts a skipped case as passed and shows nothing of it).
#   scripts/list-skipped-tests.sh build/test/Testing/Temporary/LastTest.log
set -eu
log=$1
[ -f "$log" ] || { echo "no test log at $log" >&2; exit 1; }
awk '
  /^\[ RUN      \] / { name = $4; skipping = 0; reason = ""; next }
  /: Skipped$/ { skipping = 1; reason = ""; next }
  skipping && /^\[  SKIPPED \] .* \([0-9]+ ms\)$/ {
    if (!(name in seen)) { seen[name] = 1; order[++count] = name; why[name] = reason }
    skipping = 0; next
  }
  skipping && /^\[/ { skipping = 0; next }
  skipping && NF { reason = (reason == "" ? $0 : reason " " $0) }
  END {
    if (count == 0) { print "Skipped cases: none"; exit }
    printf "Skipped cases: %d\n", count
    for (i = 1; i <= count; ++i)
      printf "  %s: %s\n", order[i], (why[order[i]] == "" ? "(no reason given)" : why[order[i]])
  }
' "$log"
