#!/bin/sh
# Walks the headless app through random user steps (the UserStepsWalkEndToEnd case of a
# sanitizer test build) from SEEDS seeds in a row, FIRST_SEED on, STEPS steps each, PARALLEL
# at a time; prints one line per walk and fails when one found a fault. TONARO_WALK_KINDS
# ("all" or names such as "undo,mute,take-tempo") and TONARO_WALK_GAP_MS pass through.
# Usage: run-walks.sh BUILD_DIR SEEDS STEPS PARALLEL [FIRST_SEED]
set -eu
build=$1
seeds=$2
steps=$3
parallel=$4
first=${5:-1}
logs="$build/walk-logs"
mkdir -p "$logs"

walk() {
  seed=$1
  home=$(mktemp -d)
  status=0
  TONARO_HOME=$home TONARO_WALK_SEED=$seed TONARO_WALK_STEPS=$steps MESA_SHADER_CACHE_DISABLE=true \
    LP_NUM_THREADS=0 "$build/tests/app_tests" --gtest_filter='UserStepsWalkEndToEnd.*' \
    >"$logs/seed-$seed.log" 2>&1 || status=1
  rm -rf "$home"
  return $status
}

status=0
seed=$first
last=$((first + seeds - 1))
while [ "$seed" -le "$last" ]; do
  pids=""
  batch=0
  while [ "$batch" -lt "$parallel" ] && [ "$seed" -le "$last" ]; do
    walk "$seed" &
    pids="$pids $!:$seed"
    seed=$((seed + 1))
    batch=$((batch + 1))
  done
  for entry in $pids; do
    if ! wait "${entry%%:*}"; then status=1; fi
  done
done

seed=$first
while [ "$seed" -le "$last" ]; do
  log="$logs/seed-$seed.log"
  finding=$(grep -m1 -o 'user steps walk: .*' "$log" | cut -c1-400 || true)
  if [ -z "$finding" ] && ! grep -q '\[  PASSED  \] 1 test' "$log"; then
    finding=$(grep -m1 -E 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error|Failure' "$log" || echo "no verdict")
  fi
  bursts=$(grep -c '^walk: burst' "$log" || true)
  echo "walk seed $seed: $bursts bursts held${finding:+ -- $finding}"
  seed=$((seed + 1))
done
exit $status
