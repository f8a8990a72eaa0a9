#!/bin/sh
# Runs each test program of a sanitizer test build whole, in one process: in the order its cases
# are registered in and shuffled from seeds 1 to SEEDS, each run in a home of its own, PARALLEL
# runs at a time. app_tests, whose end-to-end cases make it long, runs in SHARDS shards per order
# (GoogleTest's GTEST_TOTAL_SHARDS). The suites of TONARO_ORDER_BOUND_SUITES
# (cmake/TonaroTestEntries.cmake) are left out of the whole runs and run alone. Prints a table of
# program and order, and fails when one run failed; each run's output is kept in
# BUILD_DIR/order-logs (or ORDER_LOGS).
# Usage: run-shuffled-tests.sh BUILD_DIR [SEEDS [PARALLEL [PROGRAMS...]]]
set -eu
build=$(cd "$1" && pwd)
seeds=${2:-5}
parallel=${3:-4}
shift $(($# < 3 ? $# : 3))
shards=${SHARDS:-4}
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
logs=${ORDER_LOGS:-$build/order-logs}
rm -rf "$logs"
mkdir -p "$logs"

programs="$*"
if [ -z "$programs" ]; then
  programs=$(cd "$build/tests" && ls *_tests)
fi
# The names of the list, its comments left out.
order_bound=$(awk '/^set\(TONARO_ORDER_BOUND_SUITES/ { taking = 1; sub(/^set\(TONARO_ORDER_BOUND_SUITES/, "") }
  taking { sub(/#.*/, ""); done = sub(/\).*/, ""); printf "%s ", $0; if (done) exit }' \
  "$source_dir/cmake/TonaroTestEntries.cmake")
order_bound=$(echo $order_bound)
whole="*"
if [ -n "$order_bound" ]; then
  whole="-$(for suite in $order_bound; do printf '%s.*:' "$suite"; done)"
  whole=${whole%:}
fi

# One line per run: program, order (registered or a seed), shard (- for all), filter.
plan="$logs/plan"
: >"$plan"
for program in $programs; do
  orders="registered"
  seed=1
  while [ "$seed" -le "$seeds" ]; do orders="$orders $seed"; seed=$((seed + 1)); done
  for order in $orders; do
    if [ "$program" = app_tests ]; then
      shard=0
      while [ "$shard" -lt "$shards" ]; do
        echo "$program $order $shard $whole" >>"$plan"
        shard=$((shard + 1))
      done
    else
      echo "$program $order - $whole" >>"$plan"
    fi
  done
  for suite in $order_bound; do
    if "$build/tests/$program" --gtest_list_tests --gtest_filter="$suite.*" | grep -q '^ '; then
      echo "$program alone:$suite - $suite.*" >>"$plan"
    fi
  done
done

export build logs shards
export TONARO_RESOURCES="$source_dir/resources" MESA_SHADER_CACHE_DISABLE=true LP_NUM_THREADS=0
export ASAN_OPTIONS="detect_leaks=1:intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
# A run that outlasts an hour hangs.
xargs -P "$parallel" -L 1 sh -c '
  program=$1 order=$2 shard=$3 filter=$4
  log="$logs/$program.$(echo "$order" | tr / _).$shard.log"
  home=$(mktemp -d)
  set -- --gtest_filter="$filter"
  case $order in
    registered | alone:*) ;;
    *) set -- "$@" --gtest_shuffle --gtest_random_seed="$order" ;;
  esac
  status=0
  if [ "$shard" = - ]; then
    (cd "$build" && TONARO_HOME=$home timeout 3600 "$build/tests/$program" "$@") >"$log" 2>&1 || status=$?
  else
    (cd "$build" && TONARO_HOME=$home GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard \
      timeout 3600 "$build/tests/$program" "$@") >"$log" 2>&1 || status=$?
  fi
  rm -rf "$home"
  echo "$status" >"$log.status"
' sh <"$plan"

status=0
printf '%-22s %-26s %s\n' program order result
while read -r program order shard filter; do
  log="$logs/$program.$(echo "$order" | tr / _).$shard.log"
  result=pass
  code=$(cat "$log.status" 2>/dev/null || echo missing)
  if [ "$code" != 0 ]; then
    status=1
    failed=$(sed -n 's/^\[  FAILED  \] \([^ ]*\.[^ ]*\).*/\1/p' "$log" | sort -u | tr '\n' ' ')
    case $code in
      124) result="FAIL (hung) $failed" ;;
      *) result="FAIL (exit $code) $failed" ;;
    esac
  fi
  name=$order
  [ "$shard" = - ] || name="$order shard $shard/$shards"
  [ "$order" = registered ] || [ "${order#alone:}" != "$order" ] || name="seed $name"
  printf '%-22s %-26s %s\n' "$program" "$name" "$result"
done <"$plan"
exit $status
