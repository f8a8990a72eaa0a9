#!/bin/bash
# Runs the windowed, end-to-end and real-time ctest entries of a test build RUNS times each, with
# no reruns, while busy loops load the machine at twice its usable core count, and prints per
# entry how many first attempts failed (a Markdown table). The goal is none.
#
# Usage: scripts/load-test-runs.sh [-b BUILD_DIR] [-n RUNS] [-j JOBS] [-c CPU_LIST] [-r REGEX] [-o REPORT]
#   -b  the sanitizer test build (default build/test, as `make test` configures it)
#   -n  runs of every entry (default 10)
#   -j  entries at a time (default 4)
#   -c  pins the load and the tests to these cores, as `taskset -c` takes them ("0,1")
#   -r  the entries (ctest -R); default: windowed, end-to-end and real-time entries, and the
#       drawing and timing entries that once failed on two cores
#   -o  also writes the table to this file
# The load is plain shell busy loops; they end with the script, however it ends.
set -u -o pipefail

source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build="$source_dir/build/test"
runs=10
jobs=4
cpus=""
regex='Windowed|EndToEnd|Realtime|RealTime|AudioThread|SampleEditorDrawing|AudioEditorModel|(^|:)Slider(:|$)'
report=""
while getopts "b:n:j:c:r:o:" option; do
  case $option in
    b) build=$(cd "$OPTARG" && pwd) ;;
    n) runs=$OPTARG ;;
    j) jobs=$OPTARG ;;
    c) cpus=$OPTARG ;;
    r) regex=$OPTARG ;;
    o) report=$OPTARG ;;
    *) sed -n '2,14p' "$0" >&2; exit 2 ;;
  esac
done
[ -f "$build/CTestTestfile.cmake" ] || { echo "no test build at $build (make test-build)" >&2; exit 2; }

pin=()
[ -n "$cpus" ] && pin=(taskset -c "$cpus")
cores=$("${pin[@]}" nproc)
load_count=$((2 * cores))

work=$(mktemp -d)
load_pids=()
stop_load() {
  for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
# The table of the runs that finished: at the end, or when the script is stopped early.
completed=0
report_table() {
  [ -s "$names" ] || return
  {
    echo "| Entry | Runs | First-attempt failures |"
    echo "| --- | --- | --- |"
    while read -r name; do
      echo "| $name | $completed | $(grep -cxF "$name" "$work/failed") |"
    done <"$names"
    echo
    echo "$(wc -l <"$work/failed") failed first attempts in $completed runs of $(wc -l <"$names") entries," \
      "$(( ($(date +%s) - started) / 60 )) min, $load_count busy loops on $cores cores${cpus:+ ($cpus)}."
  } | tee ${report:+"$report"}
}
ctest_pid=""
finish() {
  local status=$?
  if [ -n "$ctest_pid" ]; then
    pkill -TERM -g "$(ps -o pgid= -p "$(pgrep -P "$ctest_pid" | head -1)" 2>/dev/null | tr -d ' ')" 2>/dev/null
    wait "$ctest_pid" 2>/dev/null
  fi
  report_table
  stop_load
  exit $status
}
trap finish EXIT
trap 'exit 130' INT TERM

for _ in $(seq "$load_count"); do
  "${pin[@]}" sh -c 'while :; do :; done' &
  load_pids+=($!)
done
echo "load: $load_count busy loops on $cores cores${cpus:+ ($cpus)}; $runs runs of /$regex/, $jobs at a time"

names="$work/names"
started=$(date +%s)
(cd "$build" && ctest -N -R "$regex" | sed -nE 's/^ *Test +#[0-9]+: (.*)$/\1/p') | sort >"$names"
[ -s "$names" ] || { echo "no entry matches /$regex/" >&2; exit 2; }
: >"$work/failed"
for run in $(seq "$runs"); do
  home=$(mktemp -d)
  # ctest in a process group of its own, waited for so that a stop ends it and its tests.
  (cd "$build" && TONARO_HOME=$home ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    setsid "${pin[@]}" ctest -R "$regex" -j "$jobs" --timeout 300 --output-on-failure >"$work/run-$run.log" 2>&1) &
  ctest_pid=$!
  wait "$ctest_pid"
  ctest_pid=""
  rm -rf "$home"
  # ctest closes with "The following tests FAILED:" and a line "  12 - Name (Failed)" for each.
  sed -nE '/^The following tests FAILED:/,$ s/^[[:space:]]*[0-9]+ - (.*) \([^)]*\)$/\1/p' \
    "$work/run-$run.log" >"$work/failed-$run"
  cat "$work/failed-$run" >>"$work/failed"
  failures=$(wc -l <"$work/failed-$run")
  # A failing run's output stays in the build folder for a look.
  [ "$failures" -gt 0 ] && cp "$work/run-$run.log" "$build/load-run-$run.log"
  completed=$run
  echo "run $run: $failures failed first attempts ($(( $(date +%s) - started )) s so far, load $(cut -d' ' -f1 /proc/loadavg))"
done

[ ! -s "$work/failed" ]
