#!/bin/sh
# Instructions executed from the program's start to the end of the main
# window's first activation (settings read, sprites made, the first deal drawn),
# counted by callgrind on a private Xvfb. Unlike a time, the count hardly moves
# with the machine's load, so two builds can be compared on a busy machine.
#   sh bench/profile_start.sh [build folder]     (default: build)
#   sh bench/profile_start.sh [build folder] --minimal
#                      the minimal Qt window instead, to the end of its first paint
# Prints the count; the profile stays in the printed folder for
# callgrind_annotate --inclusive=yes.
set -eu

top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${DUPLORA_BUILD_DIR:-$top/build}}
program=$build/duplora
until='duplora::TfrmMain::FormActivate*'
what="the first activation"
if [ "${2:-}" = --minimal ]; then
    program=$build/bench/minimal_qt
    until='*Plain::paintEvent*'
    what="the first paint"
fi
. "$(dirname "$0")/xvfb.sh"
need_tools "valgrind xvfb" valgrind Xvfb callgrind_annotate

out=$(mktemp -d /tmp/duplora-profile-XXXXXX)
mkdir -p "$out/home"

start_xvfb "$out"

HOME=$out/home XDG_CONFIG_HOME=$out/home/.config DISPLAY=$display QT_QPA_PLATFORM=xcb \
    valgrind --tool=callgrind --dump-after="$until" \
    --callgrind-out-file="$out/callgrind.out.%p" "$program" >"$out/program.log" 2>&1 &
program=$!

# The dump after the first activation is part 1; the rest of the run is not wanted.
i=0
while ! ls "$out"/callgrind.out.*.1 >/dev/null 2>&1 && [ $i -lt 1200 ]; do
    sleep 0.1
    i=$((i + 1))
done
sleep 1
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
stop_xvfb

part=$(ls "$out"/callgrind.out.*.1 2>/dev/null | head -n 1)
if [ -z "$part" ]; then
    echo "no profile: $what did not end within two minutes (see $out)" >&2
    exit 1
fi
echo "instructions to the end of $what: $(sed -n 's/^summary: //p' "$part")"
echo "profile: $part"
