#!/bin/sh
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, then runs each one from its seed
# corpus for the given seconds (30 by default). Fails on the first crash, leak,
# sanitizer report, timeout or out-of-memory; the failing input is kept in
# build-fuzz/findings/. New inputs found are kept in build-fuzz/corpus/, never
# in the committed seeds.
#   fuzz/run.sh [seconds] [target ...]     targets: jpeg settings turns
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
build="$top/build-fuzz"
seconds=${1:-30}
[ $# -gt 0 ] && shift
targets=${*:-jpeg settings turns}

if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUPLORA_FUZZ=ON
fi
for t in $targets; do
    cmake --build "$build" -j2 --target "fuzz_$t"
done

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen
status=0
for t in $targets; do
    mkdir -p "$build/corpus/$t" "$build/findings/$t"
    echo "== fuzz_$t for ${seconds}s"
    if ! "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$t/" \
        "$build/corpus/$t" "$here/corpus/$t" 2>"$build/fuzz_$t.log"; then
        tail -n 40 "$build/fuzz_$t.log"
        echo "fuzz_$t FAILED (log: $build/fuzz_$t.log)"
        status=1
    else
        grep -E "^stat::number_of_executed_units|^stat::new_units_added" "$build/fuzz_$t.log" || true
    fi
done
exit $status
