#!/usr/bin/env bash
# Runs the benchmark programs of a list written by bench/CMakeLists.txt, one a line:
# "all-cases PROGRAM" runs the program once; "each-case PROGRAM" runs each of the cases it lists
# (--benchmark_list_tests) in a process of its own. A run fails when its program exits with an
# error, reports an error in a case or runs no case. A program that exits with status 77 (it
# cannot run here, as without an X display) is counted as skipped. Every run is made; the script
# fails when one of them failed.
# Usage: run-benchmarks.sh LIST
set -u
list=$1
skipped_status=77
results=$(mktemp -d "${TMPDIR:-/tmp}/tonaro-bench-results-XXXXXX") || exit 1
trap 'rm -rf "$results"' EXIT
runs=0
failures=()
skips=()

# run LABEL PROGRAM [ARGUMENT...]: one run, its figures written in JSON beside the console's.
run() {
  local label=$1
  shift
  local json="$results/run-$runs.json"
  runs=$((runs + 1))
  echo "== $label"
  "$@" --benchmark_out="$json" --benchmark_out_format=json </dev/null
  local status=$?
  if [ "$status" -eq "$skipped_status" ]; then
    skips+=("$label")
  elif [ "$status" -ne 0 ]; then
    failures+=("$label: exit status $status")
  elif grep -q '"error_occurred": true' "$json" 2>/dev/null; then
    failures+=("$label: $(grep -o '"error_message": "[^"]*"' "$json" | cut -d'"' -f4 | paste -sd';' -)")
  elif ! grep -q '"name":' "$json" 2>/dev/null; then
    failures+=("$label: no case ran")
  fi
}

# The regular expression that matches `name` alone, for --benchmark_filter.
exactly() {
  printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\.*^$+?(){}|]/\\&/g')"
}

run_each_case() {
  local program=$1 label names status name
  label=$(basename "$program")
  names=$("$program" --benchmark_list_tests </dev/null)
  status=$?
  if [ "$status" -eq "$skipped_status" ]; then
    skips+=("$label")
    return
  fi
  if [ "$status" -ne 0 ] || [ -z "$names" ]; then
    failures+=("$label: its cases could not be listed (exit status $status)")
    return
  fi
  while IFS= read -r name; do
    [ -n "$name" ] && run "$label $name" "$program" --benchmark_filter="$(exactly "$name")"
  done <<<"$names"
}

mapfile -t entries <"$list"
for entry in "${entries[@]}"; do
  mode=${entry%% *}
  program=${entry#* }
  case $mode in
    all-cases) run "$(basename "$program")" "$program" ;;
    each-case) run_each_case "$program" ;;
    *) failures+=("$list: no such mode: $entry") ;;
  esac
done

echo "benchmarks: $runs runs, ${#skips[@]} skipped, ${#failures[@]} failed"
for skip in "${skips[@]}"; do echo "skipped: $skip"; done
for failure in "${failures[@]}"; do echo "FAILED: $failure"; done
[ "${#failures[@]}" -eq 0 ]
