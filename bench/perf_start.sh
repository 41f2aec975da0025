#!/bin/sh
# Where the start goes in time: `perf record -e cpu-clock` (software sampling,
# which works where hardware counters do not) over the first half second of
# several starts of a program on a private Xvfb, then the top functions.
#   sh bench/perf_start.sh PROGRAM [starts]     (default: 10 starts)
# Prints the top 25 functions by samples (program, libraries and kernel).
set -eu

program=$1
starts=${2:-10}
. "$(dirname "$0")/xvfb.sh"
need_tools "linux-perf xvfb" perf Xvfb

out=$(mktemp -d /tmp/duplora-perf-XXXXXX)
mkdir -p "$out/home"
start_xvfb "$out"

n=1
while [ $n -le "$starts" ]; do
    rm -rf "$out/home" && mkdir -p "$out/home"
    HOME=$out/home XDG_CONFIG_HOME=$out/home/.config XDG_RUNTIME_DIR=$out/home DISPLAY=$display \
        QT_QPA_PLATFORM=xcb perf record -q -e cpu-clock -F 20000 -o "$out/perf.$n" \
        -- timeout -s TERM 0.5 "$program" >"$out/program.log" 2>&1 || true
    n=$((n + 1))
done
stop_xvfb

n=1
while [ $n -le "$starts" ]; do
    perf report -q -i "$out/perf.$n" --sort dso,sym --stdio 2>/dev/null | sed '/^$/d' >>"$out/all.txt"
    n=$((n + 1))
done
# Samples per function over all starts, as a share of them.
awk '{ share = $1; sub(/%$/, "", share); $1 = ""; sum[$0] += share } END {
        for (k in sum) printf "%6.2f%% %s\n", sum[k] / '"$starts"', k }' "$out/all.txt" |
    sort -rn | head -n 25
echo "samples: $out"
