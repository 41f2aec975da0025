#!/bin/sh
# Duplora's benchmark: start-up, memory, frame timing and idle cost against
# reference programs (lmemory, a minimal Qt 6 window, xlogo) on one private
# Xvfb, then the Windows program under Wine against a minimal Win32 window when
# it has been built (build-win64/, or the folder DUPLORA_WINDOWS_BUILD_DIR names),
# then the browser page in headless Chromium against a minimal Emscripten page
# when the page has been built (build-web/, or the folder DUPLORA_WEB_BUILD_DIR
# names; `sh tools/setup.sh web`), then the in-process micro-benchmarks. Writes
# bench/RESULTS.md.
#   sh bench/run.sh           the full run (a few minutes)
#   sh bench/run.sh --quick   fewer rounds, frames and idle seconds
set -eu

top=$(cd "$(dirname "$0")/.." && pwd)
build=${DUPLORA_BUILD_DIR:-$top/build}
command="sh bench/run.sh $*"

# Start-up and CPU times of single starts scatter by a tenth or more on a
# shared machine, and eleven rounds left the CPU ratio's median moving by a
# tenth from run to run: the medians take thirty-one interleaved rounds.
rounds=31 frames=100 idle=60 min_time=0.5s starts=8
case "${1:-}" in
--quick) rounds=3 frames=20 idle=10 min_time=0.1s starts=4 ;;
"") ;;
*) echo "usage: sh bench/run.sh [--quick]" >&2; exit 2 ;;
esac

# The reference programs and what the build needs.
packages="lmemory x11-apps xvfb libbenchmark-dev libxtst-dev libxdamage-dev"
missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    sudo=""
    if [ "$(id -u)" != 0 ]; then sudo=sudo; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
fi
# lmemory lives in /usr/games.
PATH=$PATH:/usr/games
export PATH

if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "$(nproc)" --target duplora bench_desktop bench_wine minimal_qt bench_draw

out=$top/bench/RESULTS.md
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "Desktop measurements ($rounds rounds, $frames flips, $idle s idle)..."
"$build/bench/bench_desktop" --duplora "$build/duplora" --minimal "$build/bench/minimal_qt" \
    --assets "$top/assets" --rounds "$rounds" --frames "$frames" --idle "$idle" >"$tmp/desktop.md"

# The Windows program under Wine, when it has been built.
win_build=${DUPLORA_WINDOWS_BUILD_DIR:-$top/build-win64}
wine64=""
for candidate in wine64 /usr/lib/wine/wine64; do
    if command -v "$candidate" >/dev/null 2>&1; then
        wine64=$(command -v "$candidate")
        break
    fi
done
skipped=""
if [ ! -f "$win_build/duplora.exe" ]; then
    skipped="no $win_build/duplora.exe; build it with \`sh tools/windows.sh build\` (or name another Windows build folder in DUPLORA_WINDOWS_BUILD_DIR)"
elif [ -z "$wine64" ]; then
    skipped="wine64 is not installed; \`sh tools/windows.sh build\` installs it"
elif ! cmake --build "$win_build" -j "$(nproc)" --target minimal_win32 >"$tmp/minimal_win32.log" 2>&1; then
    skipped="the minimal Win32 window did not build in $win_build (see \`cmake --build $win_build --target minimal_win32\`)"
fi
if [ -z "$skipped" ]; then
    echo "Windows program under Wine ($rounds rounds)..."
    if ! "$build/bench/bench_wine" --duplora "$win_build/duplora.exe" \
        --minimal "$win_build/bench/minimal_win32.exe" --assets "$top/assets" \
        --wine "$wine64" --wine-run "$top/tools/wine-run.sh" --rounds "$rounds" >"$tmp/wine.md"; then
        echo "Windows program under Wine: the measurement failed (see above)"
        printf '## Windows program under Wine\n\nThe measurement failed: see the output of `%s`.\n' "$command" >"$tmp/wine.md"
    fi
    # Where the Windows start goes: the wineserver requests by phase.
    echo "Wineserver requests of one start..."
    if duplora_requests=$(sh "$top/bench/wine_requests.sh" "$win_build/duplora.exe" \
            "$win_build/bench/minimal_win32.exe" --board) &&
        minimal_requests=$(sh "$top/bench/wine_requests.sh" "$win_build/bench/minimal_win32.exe" \
            "$win_build/bench/minimal_win32.exe"); then
        {
            echo
            echo "Where the Windows start goes: the wineserver requests of the program's main thread in one start after a warm-up start, counted from the process's first request (\`bench/wine_requests.sh\`). Under Wine a start costs round trips to the wineserver more than computation. The phases end at the first window made (\`create_window\`: up to there the process, its DLLs, the run-time and the first user32 calls), at the first paint once a window has shown (\`get_update_region\`: the windows, the pictures, the settings, the show and the first activation) and at the deal's 30th coin repaint, the whole first board (the deal repaints its coins one by one, each as a paint or straight onto the window with no request of its own: then up to the first wait for messages, \`get_message\`, after the first coin's post that marks what was drawn)."
            echo
            echo "| program | requests to the first window | to the first paint | to the whole first board | windows made before the first paint | most frequent before the first paint |"
            echo "|---|---|---|---|---|---|"
            echo "| Duplora $duplora_requests"
            echo "| minimal Win32 window $minimal_requests"
        } >>"$tmp/wine.md"
    else
        printf '\nThe wineserver requests could not be counted (see `sh bench/wine_requests.sh`).\n' >>"$tmp/wine.md"
    fi
else
    echo "Windows program under Wine: skipped, $skipped"
    printf '## Windows program under Wine\n\nSkipped: %s.\n' "$skipped" >"$tmp/wine.md"
fi

# The browser page, when it has been built.
web_build=${DUPLORA_WEB_BUILD_DIR:-$top/build-web}
skipped=""
if [ ! -f "$web_build/site/index.html" ]; then
    skipped="no $web_build/site/index.html; build it with \`sh tools/setup.sh web\` (or name another web build folder in DUPLORA_WEB_BUILD_DIR)"
elif [ ! -f "$web_build/node/node_modules/playwright-core/package.json" ]; then
    skipped="playwright-core is not installed in $web_build/node; \`sh tools/setup.sh test\` installs it"
elif [ ! -x /usr/lib/chromium/chromium ] && ! command -v chromium >/dev/null 2>&1; then
    skipped="chromium is not installed; \`sh tools/setup.sh test\` installs it"
elif ! NODE_PATH=${NODE_PATH:-/usr/share/nodejs} cmake --build "$web_build" --target minimal_web >"$tmp/minimal_web.log" 2>&1; then
    skipped="the minimal Emscripten page did not build in $web_build (see \`cmake --build $web_build --target minimal_web\`)"
fi
if [ -z "$skipped" ]; then
    echo "Browser page in headless Chromium ($rounds rounds)..."
    if ! node "$top/bench/web_load.mjs" --site "$web_build/site" --minimal "$web_build/bench/minimal" \
        --node-modules "$web_build/node/node_modules" --rounds "$rounds" >"$tmp/web.md"; then
        echo "Browser page: the measurement failed (see above)"
        printf '## Browser page in headless Chromium\n\nThe measurement failed: see the output of `%s`.\n' "$command" >"$tmp/web.md"
    fi
else
    echo "Browser page in headless Chromium: skipped, $skipped"
    printf '## Browser page in headless Chromium\n\nSkipped: %s.\n' "$skipped" >"$tmp/web.md"
fi

echo "Micro-benchmarks..."
"$build/bench/bench_draw" --benchmark_min_time="$min_time" 2>/dev/null >"$tmp/micro.txt"

# Where the start goes: CPU time by phase and the top functions (perf), and the
# instruction count (callgrind), for Duplora and the minimal Qt window.
: >"$tmp/profile.md"
if command -v perf >/dev/null && perf record -q -e cpu-clock -o "$tmp/probe.data" true 2>/dev/null; then
    echo "Start-up profile ($starts starts each)..."
    sh "$top/bench/phases.sh" "$build/duplora" "$starts" >"$tmp/phases-duplora.md"
    sh "$top/bench/phases.sh" "$build/bench/minimal_qt" "$starts" >"$tmp/phases-minimal.md"
    sh "$top/bench/perf_start.sh" "$build/duplora" "$starts" | grep -v '^samples:' | head -n 15 >"$tmp/top-duplora.txt"
    sh "$top/bench/perf_start.sh" "$build/bench/minimal_qt" "$starts" | grep -v '^samples:' | head -n 15 >"$tmp/top-minimal.txt"
    {
        echo "CPU time of the start by phase: \`perf record -e cpu-clock\` with call stacks over the first half second of $starts starts of each (after one unrecorded start), each sample counted in the first phase its stack shows (\`bench/phases.sh\`). Sampling slows the programs; compare the two columns, not the times above. A sample whose stack could not be followed up to a phase's own functions lands in a later row: the minimal window's application object (its X connection) shows under \"event loop, X events\"."
        echo
        echo "| phase | Duplora (ms per start) | share | minimal Qt window (ms per start) | share |"
        echo "|---|---|---|---|---|"
        # The two tables joined by phase, in Duplora's order.
        awk -F'|' 'NR == FNR { if (FNR > 2) { m[$2] = $3 "|" $4 } next }
                   FNR > 2 { printf "|%s|%s|%s|%s|\n", $2, $3, $4, m[$2] }' \
            "$tmp/phases-minimal.md" "$tmp/phases-duplora.md"
        echo
        echo "Top functions of the same starts without call stacks (\`bench/perf_start.sh\`), share of all samples of a start:"
        echo
        echo "Duplora:"
        echo
        echo '```'
        cat "$tmp/top-duplora.txt"
        echo '```'
        echo
        echo "Minimal Qt window:"
        echo
        echo '```'
        cat "$tmp/top-minimal.txt"
        echo '```'
    } >>"$tmp/profile.md"
else
    echo "perf cannot sample here: no start-up profile by phase." >>"$tmp/profile.md"
fi
if command -v valgrind >/dev/null && command -v callgrind_annotate >/dev/null; then
    echo "Instruction counts..."
    {
        echo
        echo "Instructions (callgrind, \`bench/profile_start.sh\`): Duplora to the end of its first activation (the first deal drawn), $(sh "$top/bench/profile_start.sh" "$build" | sed -n 's/^instructions to the end of the first activation: //p'); the minimal Qt window to the end of its first paint, $(sh "$top/bench/profile_start.sh" "$build" --minimal | sed -n 's/^instructions to the end of the first paint: //p')."
    } >>"$tmp/profile.md"
fi

cpu=$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')
# Read before the results file is opened for writing, which changes it.
revision="$(git -C "$top" rev-parse --short HEAD 2>/dev/null || echo '?')$(git -C "$top" diff --quiet HEAD -- . ':!bench/RESULTS.md' 2>/dev/null || echo ' with local changes')"
{
    echo "# Benchmark results"
    echo
    echo "Written by \`$command\` on $(date -u '+%Y-%m-%d %H:%M UTC')."
    echo
    echo "- Machine: $cpu, $(nproc) cores, $(awk '/MemTotal/ {printf "%.1f GB", $2 / 1048576}' /proc/meminfo), load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
    echo "- System: $(. /etc/os-release && echo "$PRETTY_NAME"), kernel $(uname -r), Qt $(dpkg-query -W -f='${Version}' libqt6core6 2>/dev/null || echo '?'), lmemory $(dpkg-query -W -f='${Version}' lmemory), x11-apps $(dpkg-query -W -f='${Version}' x11-apps)"
    echo "- Duplora: commit $revision, $(grep -m1 CMAKE_BUILD_TYPE: "$build/CMakeCache.txt" | cut -d= -f2) build"
    echo
    cat "$tmp/desktop.md"
    echo
    cat "$tmp/wine.md"
    echo
    cat "$tmp/web.md"
    echo
    echo "## Where the start goes"
    echo
    cat "$tmp/profile.md"
    echo
    echo "## Micro-benchmarks"
    echo
    echo "On the real Qt backend (offscreen platform): \`Draw\` is one 35 x 35 copy onto the board with its repaint, \`NewGame\` a whole deal (30 repaints). allocs/op counts calls of operator new."
    echo
    echo '```'
    cat "$tmp/micro.txt"
    echo '```'
} >"$out"
echo "Wrote $out"
