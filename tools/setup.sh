#!/bin/sh
# Installs what is missing, builds, then plays the game or runs every test.
#   sh tools/setup.sh play    build the program alone (preset "release") and start it
#   sh tools/setup.sh test    build (preset "dev": debug, warnings are errors) and run
#                             the unit, offscreen and end-to-end tests, the installed
#                             tree and the Debian package, the Windows programs and
#                             their tests under Wine, the WebAssembly unit tests
#                             under node and the page in headless Chromium, then
#                             the same tests on the "asan" build, one game under
#                             valgrind and a short run of each fuzz target
#                             (docs/reliability.md)
#   sh tools/setup.sh web     build the game for the browser (preset "web", Debian's
#                             emscripten) into build-web/site, run the unit tests
#                             under node, then serve the page on 127.0.0.1 and print
#                             its address (DUPLORA_WEB_PORT, default 8000)
#   sh tools/setup.sh web-build   the same without serving the page
# DUPLORA_BUILD_DIR chooses the build folder (default: build-dev or build-release).
#
# Each mode is a list of stages; stage NAME is the function stage_NAME. To add one,
# write the function and put its name in the list of its mode below. Test stages
# count their results through run_tests; the test mode ends with one line
# "duplora: N passed, N failed".
set -eu

top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

play_stages="install build_release play"
test_stages="install build_dev unit offscreen e2e package windows wasm browser asan valgrind fuzz"
web_stages="install_web build_web web"
web_build_stages="install_web build_web"

passed=0
failed_report=""
failed=0
problems=""

# ---------------------------------------------------------------- stages

# The fonts the windows draw their text in, Liberation Sans 2: Debian 12 has
# them in fonts-liberation2 (its fonts-liberation is the older 1.07), later
# releases in fonts-liberation (fonts-liberation2 is a transitional dummy there).
release=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
case "$release" in
bookworm) fonts=fonts-liberation2 ;;
*) fonts=fonts-liberation ;;
esac

# What the game needs to be built and to run: the build tools, Qt (with its
# Wayland platform, for a Wayland session without Xwayland), libjpeg,
# libcanberra, the X library and the fonts.
packages="cmake ninja-build g++ pkg-config
 qt6-base-dev qt6-qpa-plugins qt6-wayland libjpeg62-turbo-dev libcanberra-dev libx11-dev
 $fonts"
# The test mode adds the test and benchmark libraries, the X server, window
# manager and tray host that the end-to-end tests drive; a session bus, the
# accessibility bus and its smallest client (the introspection data that the
# system's Python reads it with) for the screen-reader test; headless Wayland
# sessions of sway, mutter and KWin with their Xwayland, grim for sway's screen,
# wtype for keys, xhost to let the tests into sway's X display, xwininfo and
# xprop to read the Xwayland windows; the package checkers; and what the
# Windows stage needs: the cross-compilers, Wine and NSIS, as tools/windows.sh
# lists them.
if [ "${1:-}" = test ]; then
    packages="$packages libgtest-dev libbenchmark-dev libxtst-dev libxdamage-dev
 xvfb xauth openbox trayer
 sway mutter kwin-wayland xwayland grim wtype x11-xserver-utils x11-utils
 dbus-daemon at-spi2-core gir1.2-atspi-2.0 python3 python3-gi
 desktop-file-utils appstream lintian dpkg-dev
 $(sh "$top/tools/windows.sh" packages)
 emscripten googletest woff2 chromium"
    # The browser build (what stage_install_web adds), Chromium for the page's
    # tests, node and npm for the WebAssembly tests and the browser's driver
    # (a node or npm from elsewhere is kept).
    command -v node >/dev/null 2>&1 || packages="$packages nodejs"
    command -v npm >/dev/null 2>&1 || packages="$packages npm"
fi

stage_install() {
    missing=""
    for p in $packages; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $p"
        fi
    done
    if [ -z "$missing" ]; then
        echo "Everything needed is installed."
        return 0
    fi
    echo "Installing:$missing"
    sudo=""
    if [ "$(id -u)" != 0 ]; then sudo=sudo; fi
    $sudo apt-get update -qq || return 1
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
}

# Configures and builds preset $1 in $build. Any warning, from the compiler, the
# linker or CMake, fails the stage: this is the developers' build.
build_preset() {
    log="$build/setup-build.log"
    mkdir -p "$build"
    { cmake --preset "$1" -B "$build" && cmake --build "$build" -j "$jobs"; echo $? >"$log.status"; } 2>&1 |
        tee "$log"
    status=$(cat "$log.status")
    if [ "$status" -ne 0 ]; then
        echo "The build failed."
        return 1
    fi
    if grep -qi 'warning' "$log"; then
        echo "The build gave warnings:"
        grep -i 'warning' "$log"
        return 1
    fi
}

# The browser build: what the game needs to be built (the page's pictures are
# made by the desktop's own tool, and its fonts are the desktop's, made WOFF2
# by woff2_compress), Debian's emscripten, GoogleTest's sources, and node to run
# the tests (any node will do: one from elsewhere is kept).
stage_install_web() {
    packages="$packages woff2 googletest emscripten python3"
    if ! command -v node >/dev/null 2>&1; then
        packages="$packages nodejs"
    fi
    stage_install
}

stage_build_web() {
    build=${DUPLORA_BUILD_DIR:-$top/build-web}
    # emcc's own JavaScript takes its modules from Debian's node folder, which a
    # node from elsewhere does not search.
    NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
    export NODE_PATH
    build_preset web
}

# The unit tests of the core, the rules and the settings, as WebAssembly.
stage_web() {
    run_tests web
}

# In the test mode: the browser build in its own folder, and the unit tests of
# the core, the rules and the settings as WebAssembly under node.
stage_wasm() {
    build=${DUPLORA_WEB_BUILD_DIR:-$top/build-web}
    NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
    export NODE_PATH
    build_preset web || return 1
    run_tests web
}

# The page in headless Chromium (tests/web/): playwright-core installed from
# the committed lock file into the web build's node/ folder (again only when
# the lock file changed; npm's cache serves it offline), then the tests of
# label "browser".
stage_browser() {
    build=${DUPLORA_WEB_BUILD_DIR:-$top/build-web}
    node_dir=$build/node
    if ! cmp -s "$top/tests/web/package-lock.json" "$node_dir/package-lock.json" ||
        [ ! -f "$node_dir/node_modules/playwright-core/package.json" ]; then
        rm -rf "$node_dir"
        mkdir -p "$node_dir"
        cp "$top/tests/web/package.json" "$top/tests/web/package-lock.json" "$node_dir/"
        (cd "$node_dir" && npm ci --prefer-offline --no-audit --no-fund --ignore-scripts) || return 1
    fi
    run_tests browser
}

# Serves build-web/site on 127.0.0.1 until interrupted.
serve_web() {
    site=${DUPLORA_BUILD_DIR:-$top/build-web}/site
    port=${DUPLORA_WEB_PORT:-8000}
    echo
    echo "Duplora in the browser: http://127.0.0.1:$port/ (Ctrl+C ends the server)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
}

stage_build_dev() {
    build=${DUPLORA_BUILD_DIR:-$top/build-dev}
    build_preset dev
}

# A player's build: the program alone (no tests, no benchmarks), optimised. A
# warning from a newer compiler or Qt is shown but does not stop the game.
stage_build_release() {
    build=${DUPLORA_BUILD_DIR:-$top/build-release}
    cmake --preset release -B "$build" -DBUILD_TESTING=OFF &&
        cmake --build "$build" -j "$jobs" --target duplora
}

stage_play() {
    exec "$build/duplora"
}

# Runs the tests of one ctest label, in the build folder $2 (default: $build),
# and adds their results to the counts.
run_tests() {
    dir=${2:-$build}
    out="$dir/setup-tests-$1.log"
    # shellcheck disable=SC2086 # ctest_extra: further ctest options, word by word
    { ctest --test-dir "$dir" -L "^$1\$" --no-tests=error --output-on-failure -j "$jobs" ${ctest_extra:-}; echo $? >"$out.status"; } 2>&1 |
        tee "$out"
    status=$(cat "$out.status")
    line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$out" | tail -n 1)
    if [ -z "$line" ]; then
        echo "ctest did not run the $1 tests."
        return 1
    fi
    total=$(echo "$line" | sed -E 's/.* out of ([0-9]+).*/\1/')
    bad=$(echo "$line" | sed -E 's/.*, ([0-9]+) tests? failed.*/\1/')
    passed=$((passed + total - bad))
    failed=$((failed + bad))
    # The failed tests by name, with the end of each one's output, for the
    # summary at the very end (a long run's first lines are easily lost).
    names=$(sed -n '/^The following tests FAILED:/,/^$/p' "$out" |
        sed -n 's/^[[:space:]]*[0-9][0-9]* - \(.*\) (.*)$/\1/p')
    if [ -n "$names" ] && [ -n "$failed_report" ]; then
        echo "$names" | while IFS= read -r name; do
            echo "---- $1: $name"
            awk -v name="$name" '$0 ~ /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); on = ($0 == name); next }
                on && /^<end of output>$/ { on = 0 } on' "$dir/Testing/Temporary/LastTest.log" 2>/dev/null | tail -n 25
        done >>"$failed_report"
    fi
    return "$status"
}

stage_unit() { run_tests unit; }
stage_offscreen() { run_tests offscreen; }
stage_e2e() { run_tests e2e; }
# The installed tree with its validators, then the Debian package: built, checked,
# started from a staged tree, installed with apt-get (as root) and removed again.
stage_package() {
    s=0
    run_tests install || s=1
    run_tests package || s=1
    return "$s"
}

# The Windows programs (tools/windows.sh): both built, the 64-bit one's unit and
# backend tests and its installer run under Wine, the 32-bit one checked only
# (this kernel runs no 32-bit programs), then the end-to-end tests under Wine,
# driven from this build's X driver.
stage_windows() {
    sh "$top/tools/windows.sh" build || return 1
    result=0
    run_tests windows "$top/build-win32" || result=1
    run_tests windows "$top/build-win64" || result=1
    cmake -S "$top" -B "$build" -DDUPLORA_WINDOWS_PROGRAM="$top/build-win64/duplora.exe" >/dev/null &&
        cmake --build "$build" -j "$jobs" --target e2e_duplora_test || return 1
    run_tests wine || result=1
    return "$result"
}

# Installs the named packages that are missing (for the stages that need more
# than stage_install gives).
install_more() {
    more=""
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            more="$more $p"
        fi
    done
    [ -z "$more" ] && return 0
    echo "Installing:$more"
    sudo=""
    if [ "$(id -u)" != 0 ]; then sudo=sudo; fi
    $sudo apt-get update -qq || return 1
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $more
}

# The unit, offscreen and end-to-end tests again on the "asan" build
# (AddressSanitizer, UndefinedBehaviorSanitizer, LeakSanitizer at the end of
# each program). Every report of a sanitizer, from a test or from the program
# the end-to-end tests start, is written under build-asan/sanitizer/; any file
# there fails the stage, whatever the tests said.
stage_asan() {
    build=${DUPLORA_ASAN_BUILD_DIR:-$top/build-asan}
    build_preset asan || return 1
    reports="$build/sanitizer"
    rm -rf "$reports" "$build/sanitizer-tracer"
    mkdir -p "$reports"
    # The link-order check is off for the small library some end-to-end tests
    # preload into the program to see the sound files it asks for.
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:verify_asan_link_order=0:log_path=$reports/asan"
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"
    LSAN_OPTIONS="suppressions=$top/tools/lsan.supp:print_suppressions=0"
    export ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
    ok=0
    # LeakSanitizer's own tracer now and then faults while it stops the threads
    # of a program that is ending (Qt's and the X connection's): that end had no
    # leak check at all, so an end-to-end test it failed runs once more, and its
    # report, which holds nothing but the tracer's fault, is set aside and shown.
    for label in unit offscreen e2e; do
        if [ "$label" = e2e ]; then ctest_extra="--repeat until-pass:2"; fi
        run_tests "$label" || ok=1
        ctest_extra=""
    done
    unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
    # A report file with nothing in it holds no finding either: the sanitizer
    # opens it as it starts to write, so a program ended at that moment leaves
    # it empty. It is named and set aside with the tracer's.
    for f in "$reports"/*; do
        [ -f "$f" ] || continue
        if [ ! -s "$f" ]; then
            echo "An empty sanitizer report (a program ended as its report began; no finding): $f"
            mkdir -p "$build/sanitizer-tracer"
            mv "$f" "$build/sanitizer-tracer/"
        elif grep -q '^Tracer caught signal' "$f" &&
            ! grep -vqE '^(Tracer caught signal|==[0-9]+==(LeakSanitizer has encountered a fatal error|HINT: ))|^$' "$f"; then
            echo "LeakSanitizer's tracer faulted at one program's end (no finding): $f"
            cat "$f"
            mkdir -p "$build/sanitizer-tracer"
            mv "$f" "$build/sanitizer-tracer/"
        fi
    done
    if [ -n "$(ls -A "$reports")" ]; then
        echo "Sanitizer reports:"
        for f in "$reports"/*; do
            echo "---- $f"
            head -n 60 "$f"
        done
        return 1
    fi
    return "$ok"
}

# One whole game under valgrind's memcheck, on the dev build (valgrind cannot
# run a program built with AddressSanitizer): any error or definite leak fails.
stage_valgrind() {
    build=${DUPLORA_BUILD_DIR:-$top/build-dev}
    install_more valgrind || return 1
    run_tests valgrind
}

# Each libFuzzer target from its seed corpus for DUPLORA_FUZZ_SECONDS (25 by
# default); a crash, leak, hang or sanitizer report fails it. Each target counts
# as one test.
stage_fuzz() {
    install_more clang || return 1
    # The fuzzer run-time of the release's clang (libclang-rt-14-dev on Debian
    # 12, -19- on Debian 13), which clang itself only recommends.
    clang_major=$(clang -dumpversion | cut -d. -f1)
    install_more "libclang-rt-$clang_major-dev" || return 1
    ok=0
    for t in jpeg settings turns; do
        if sh "$top/fuzz/run.sh" "${DUPLORA_FUZZ_SECONDS:-25}" "$t"; then
            passed=$((passed + 1))
        else
            failed=$((failed + 1))
            ok=1
        fi
    done
    return "$ok"
}

# ---------------------------------------------------------------- driver

run_stage() {
    echo
    echo "==== $1"
    if ! "stage_$1"; then
        echo "==== $1: FAILED"
        problems="$problems $1"
        return 1
    fi
}

mode=${1:-}
case "$mode" in
play)
    for s in $play_stages; do
        run_stage "$s" || exit 1
    done
    ;;
test | web | web-build)
    failed_report=$(mktemp) || exit 1
    trap 'rm -f "$failed_report"' EXIT
    if [ "$mode" = web ]; then test_stages=$web_stages; fi
    if [ "$mode" = web-build ]; then test_stages=$web_build_stages; fi
    for s in $test_stages; do
        if ! run_stage "$s"; then
            case "$s" in
            install* | build*) break ;; # nothing to test without a build
            esac
        fi
    done
    echo
    if [ -s "$failed_report" ]; then
        echo "Failed tests, each with the end of its output:"
        cat "$failed_report"
        echo
    fi
    if [ -n "$problems" ]; then
        echo "Failed stages:$problems"
    fi
    echo "duplora: $passed passed, $failed failed"
    [ -z "$problems" ] && [ "$failed" -eq 0 ] || exit 1
    if [ "$mode" = web ]; then serve_web; fi
    ;;
*)
    echo "usage: sh tools/setup.sh play|test|web|web-build" >&2
    exit 2
    ;;
esac
