#!/bin/sh
# Builds the fuzz targets of fuzz/ (build-fuzz) and runs each one for SECONDS,
# JOBS at a time. Each run first replays the target's kept corpus
# (fuzz/corpus/<target>, inputs that once failed) and its seeds, so that a
# fault found before fails again, then fuzzes; new inputs gather in
# build-fuzz/fuzz/work/<target>, failing ones in build-fuzz/fuzz/crashes.
# Exits 1 when any target failed; prints executions and coverage per target.
#   scripts/fuzz.sh [SECONDS [JOBS [TARGET...]]]    (defaults: 60 s, 6 jobs, every target)
set -e
cd "$(dirname "$0")/.."
# Absolute: the targets work in a temporary folder of their own.
root=$PWD/build-fuzz/fuzz

if [ "$1" = "--run" ]; then
    name=$2
    seconds=$3
    mkdir -p "$root/work/$name" "$root/crashes" "$root/logs"
    set -- "$root/work/$name" "$root/seeds/$name"
    [ -d "fuzz/corpus/$name" ] && set -- "$@" "$PWD/fuzz/corpus/$name"
    [ -f "fuzz/dict/$name.dict" ] && set -- -dict="$PWD/fuzz/dict/$name.dict" "$@"
    # An undefined-behaviour report aborts, so that libFuzzer keeps the input.
    if UBSAN_OPTIONS=${UBSAN_OPTIONS:-abort_on_error=1:print_stacktrace=1} "$root/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -malloc_limit_mb=512 \
        -print_final_stats=1 -artifact_prefix="$root/crashes/$name-" "$@" >"$root/logs/$name.log" 2>&1; then
        exit 0
    fi
    echo "fuzz: $name failed; see $root/logs/$name.log" >&2
    exit 1
fi

seconds=${1:-60}
jobs=${2:-6}
[ $# -ge 2 ] && shift 2 || shift $#
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLINDE_SANITIZE=ON -DVORLINDE_FUZZ=ON \
    -DVORLINDE_TESTS=OFF -DVORLINDE_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)"
targets="$*"
[ -z "$targets" ] && targets=$(cat "$root/targets.txt")
status=0
printf '%s\n' $targets | xargs -P "$jobs" -I{} sh "$0" --run {} "$seconds" || status=1
printf '%-16s %12s %8s\n' target executions coverage
for name in $targets; do
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$root/logs/$name.log" | tail -n 1)
    cov=$(sed -n 's/^#[0-9]*.*cov: \([0-9]*\).*/\1/p' "$root/logs/$name.log" | tail -n 1)
    printf '%-16s %12s %8s\n' "$name" "${runs:--}" "${cov:--}"
done
exit $status
