#!/bin/bash
# repeat_faults.sh QUARVEL_FVA MODELS_DIR WORK_DIR [RUNS] [AT_ONCE] [BUSY]:
# runs test_faults.sh RUNS times (default 50), AT_ONCE copies at a time
# (default 3), each in a folder of its own, beside BUSY processes that keep
# a core each busy (default 4), so that the runs meet the load of a whole
# test suite. Reports each run, and the output of each one that failed.
# Exits 1 when any failed. Not part of the suite: a check of the faults
# test's steadiness, e.g. on the sanitizer build:
#   ASAN_OPTIONS=abort_on_error=1 tests/runner/repeat_faults.sh build-asan/quarvel-fva models /tmp/faults
set -u
quarvel=$(realpath "$1")
models=$(realpath "$2")
work=$3
runs=${4:-50}
at_once=${5:-3}
busy=${6:-4}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"
work=$(realpath "$work")

hogs=()
for i in $(seq 1 "$busy"); do
    # Bounded: each hog ends by itself after an hour at most.
    timeout 3600 sh -c 'while :; do :; done' &
    hogs+=($!)
done
trap 'kill "${hogs[@]}" 2> /dev/null' EXIT

one_run() {
    local n=$1
    if "$here/test_faults.sh" "$quarvel" "$models" "$work/run-$n" > "$work/run-$n.log" 2>&1; then
        echo "run $n: passed"
        rm -rf "$work/run-$n" "$work/run-$n.log"
    else
        echo "run $n: FAILED (log in $work/run-$n.log)"
    fi
}

started=$(date +%s)
for n in $(seq 1 "$runs"); do
    one_run "$n" &
    while [ "$(jobs -rp | wc -l)" -ge $((at_once + busy)) ]; do
        sleep 1
    done
done
wait $(jobs -rp | grep -v -x -F "$(printf '%s\n' "${hogs[@]}")") 2> /dev/null
failed=$(ls "$work"/run-*.log 2> /dev/null | wc -l)
echo "faults test: $((runs - failed)) of $runs runs passed in $(( $(date +%s) - started )) s," \
     "$at_once at a time beside $busy busy cores"
for log in "$work"/run-*.log; do
    [ -e "$log" ] || continue
    echo "--- $log"
    tail -30 "$log"
done
[ "$failed" -eq 0 ]
