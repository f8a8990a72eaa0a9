#!/bin/sh
# Runs every fuzz harness of a libFuzzer build for SECONDS each, PARALLEL at a time, from
# its seed corpus; prints each harness's inputs, inputs per second and coverage (edges/features
# at the start and at the end) and fails when one found a crash, a hang or a leak.
# Usage: run-fuzz.sh BUILD_DIR SECONDS PARALLEL
set -eu
build=$1
seconds=$2
parallel=$3
seeds="$build/fuzz-seeds"
corpus="$build/fuzz-corpus"
logs="$build/fuzz-logs"
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
export TONARO_RESOURCES="$source_dir/resources"
# A freed block stays poisoned until 64 MB more were freed (the default 256 MB left every
# input's large buffers on fresh pages), and allocation stacks keep 8 frames: a third fewer
# inputs' time in page faults and unwinding. The caller's own settings come after, so win.
export ASAN_OPTIONS="quarantine_size_mb=64:malloc_context_size=8${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
regressions="$source_dir/tests/fuzz/regressions"
mkdir -p "$corpus" "$logs"
"$build/tests/fuzz/fuzz_seeds" "$seeds"
"$build/tests/fuzz/fuzz_effect_set_seeds" "$seeds"
"$build/tests/fuzz/fuzz_quarvilib_seeds" "$seeds"
"$build/tests/fuzz/fuzz_quarvilib_file_seeds" "$seeds"

harnesses=$(cd "$build/tests/fuzz" && ls *Fuzz | sort)
run() {
  name=$1
  kind=${name%Fuzz}
  # A harness whose seeds no writer makes starts from its kept findings alone.
  mkdir -p "$corpus/$kind" "$logs/$name" "$seeds/$kind"
  kept="$regressions/$kind"
  [ -d "$kept" ] || kept=""
  # Inputs that take more than 10 s, or more than 2 GB, count as findings.
  "$build/tests/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$logs/$name/" "$corpus/$kind" "$seeds/$kind" $kept >"$logs/$name/log" 2>&1
}

status=0
running=0
pids=""
for name in $harnesses; do
  run "$name" &
  pids="$pids $!:$name"
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    for entry in $pids; do
      if ! wait "${entry%%:*}"; then status=1; fi
    done
    pids=""
    running=0
  fi
done
for entry in $pids; do
  if ! wait "${entry%%:*}"; then status=1; fi
done

for name in $harnesses; do
  log="$logs/$name/log"
  done_line=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | tail -1 || true)
  summary="no summary"
  if [ -n "$done_line" ]; then
    runs=$(echo "$done_line" | awk '{print $2}')
    secs=$(echo "$done_line" | awk '{print $5}')
    summary="$runs inputs in $secs s, $((runs / (secs > 0 ? secs : 1))) inputs/s"
  fi
  # Coverage (edges, then features) after the corpora were read and at the end.
  start_cov=$(grep -o 'INITED cov: [0-9]* ft: [0-9]*' "$log" | tail -1 | awk '{print $3 "/" $5}' || true)
  end_cov=$(grep -o 'DONE   cov: [0-9]* ft: [0-9]*' "$log" | tail -1 | awk '{print $3 "/" $5}' || true)
  [ -n "$start_cov" ] && [ -n "$end_cov" ] && summary="$summary, cov/ft $start_cov -> $end_cov"
  finding=$(grep -m1 -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error|SUMMARY' "$log" || true)
  echo "$name: $summary${finding:+ -- $finding}"
done
exit $status
