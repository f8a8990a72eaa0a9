#!/bin/sh
# A harness removes its temporary home when it exits, and at start the homes that ended
# runs left behind; the home of a live process stays. Usage: home-cleanup.sh HARNESS [ARGUMENTS]
set -eu
parent=$(mktemp -d)
trap 'rm -rf "$parent"' EXIT
export TONARO_FUZZ_HOME_PARENT="$parent"

fail() { echo "$1"; exit 1; }

sh -c 'exit 0' &
ended=$!
wait "$ended"
mkdir "$parent/tonaro-fuzz-$ended-left" "$parent/tonaro-fuzz-$$-live" "$parent/unrelated"
touch "$parent/tonaro-fuzz-$ended-left/Fuzz.mid"

"$@" >/dev/null 2>&1 || fail "the harness failed"

[ ! -e "$parent/tonaro-fuzz-$ended-left" ] || fail "the home of an ended run was left"
[ -d "$parent/tonaro-fuzz-$$-live" ] || fail "the home of a live process was removed"
[ -d "$parent/unrelated" ] || fail "a folder of another name was removed"
left=$(cd "$parent" && ls -d tonaro-fuzz-* | grep -v -e "-$$-live\$" || true)
[ -z "$left" ] || fail "the harness left its home: $left"
echo "homes cleaned up"
