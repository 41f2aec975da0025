#!/bin/sh
# The wineserver requests of one start of a Windows program under Wine, phase
# by phase, on a private Xvfb: the prefix's wineserver runs with its request
# trace (wineserver -d2) and stays (-p), one start of the warm-up program
# brings up Wine's own processes, then one start of PROGRAM is traced for
# three seconds. Only the requests of the program's main thread are counted;
# the phases end at its first window made, at its first paint (the first
# get_update_region once a window has been shown: a set_window_pos with
# SWP_SHOWWINDOW; Wine also asks for a hidden window's update region when it
# is moved or shaped) and, with --board, at the deal's 30th coin repaint, the
# whole first board: the deal repaints its coins one by one, each either as a
# paint (get_update_region) or straight onto the window, which costs no
# request: then the board is whole at the first wait for messages
# (get_message) after the post that the first coin's drawing sends to mark
# what was drawn (message 0x8003, WM_APP + 3).
#   sh bench/wine_requests.sh PROGRAM.exe WARMUP.exe [--board]
# Prints one Markdown table row: | requests to the first window | to the first
# paint | to the whole first board | windows made before the first paint |
# the three most frequent requests before the first paint |
set -eu

program=$1
warmup=$2
board=${3:-}
top=$(cd "$(dirname "$0")/.." && pwd)
. "$(dirname "$0")/xvfb.sh"
need_tools "wine64 xvfb" Xvfb
wine64=""
for candidate in wine64 /usr/lib/wine/wine64; do
    if command -v "$candidate" >/dev/null 2>&1; then
        wine64=$(command -v "$candidate")
        break
    fi
done
[ -n "$wine64" ] || { echo "wine64 is needed" >&2; exit 2; }
wineserver=$(dirname "$wine64")/wineserver

out=$(mktemp -d /tmp/duplora-wine-requests-XXXXXX)
start_xvfb "$out"
mkdir -m 700 -p "$out/home" "$out/run"
export DISPLAY="$display" HOME="$out/home" XDG_RUNTIME_DIR="$out/run"
export WINEPREFIX="$out/prefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
finish() {
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
    stop_xvfb
    rm -rf "$out"
}
trap finish EXIT
DUPLORA_WINEPREFIX="$WINEPREFIX" DUPLORA_WINE="$wine64" sh "$top/tools/wine-run.sh" wineboot \
    >/dev/null 2>&1
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
"$wineserver" -p -f -d2 2>"$out/server.log" &
sleep 1
"$wine64" wineboot >/dev/null 2>&1
"$wine64" "$warmup" >/dev/null 2>&1 &
pid=$!
sleep 3
kill -9 "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
WINEDEBUG=+pid,+loaddll "$wine64" "$program" >/dev/null 2>"$out/program.log" &
pid=$!
sleep 3
kill -9 "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
# The program's main thread: the one that loaded the program.
thread=$(sed -n '1s/^[0-9a-f]*:\([0-9a-f]*\):.*/\1/p' "$out/program.log")
[ -n "$thread" ] || { echo "no trace of the program's start" >&2; exit 1; }
grep -E "^$thread: [a-z_]+\\(" "$out/server.log" | grep -v ' = ' |
    awk -v board="$board" '
    function hex(s,   v, i) {
      v = 0
      for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
      return v
    }
    { n++; name = $2; sub(/\(.*/, "", name)
      if (name == "create_window" && !window) window = n
      if (name == "create_window" && !paint) windows++
      if (name == "set_window_pos" && match($0, /swp_flags=[0-9a-f]+/) &&
          int(hex(substr($0, RSTART + 10, RLENGTH - 10)) / 64) % 2 == 1) shown = 1
      if (name == "get_update_region" && shown) { paints++; if (paints == 1) paint = n }
      if (paint && name == "get_update_region") { coins++; if (coins == 30 && !whole) whole = n }
      if (paint && name == "send_message" && $0 ~ /msg=00008003/) drawn = 1
      if (drawn && name == "get_message" && !whole) whole = n
      if (!paint) count[name]++ }
    END {
      top = ""
      for (i = 0; i < 3; i++) {
        best = ""; most = 0
        for (k in count) if (count[k] > most) { most = count[k]; best = k }
        if (best != "") { top = top (top == "" ? "" : ", ") "`" best "` " most; delete count[best] }
      }
      printf "| %d | %d | %s | %d | %s |\n", window, paint, board == "--board" ? whole : "-", windows, top
    }'
