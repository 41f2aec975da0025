#!/bin/sh
# Installs what is missing, builds, then plays the game or runs every test.
#   sh tools/setup.sh play    build (preset "release") and start Duplora
#   sh tools/setup.sh test    build (preset "dev": debug, warnings are errors) and run
#                             the unit, offscreen and end-to-end tests, then build
#                             the Windows programs and run their tests under Wine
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
test_stages="install build_dev unit offscreen e2e package windows"

passed=0
failed=0
problems=""

# ---------------------------------------------------------------- stages

# Build tools and libraries, the fonts the windows use, and the X server,
# window manager and tray host that the end-to-end tests drive.
packages="cmake ninja-build g++ pkg-config
 qt6-base-dev qt6-qpa-plugins libjpeg62-turbo-dev libcanberra-dev
 libgtest-dev libbenchmark-dev libx11-dev libxtst-dev libxdamage-dev
 fonts-liberation2
 xvfb xauth openbox trayer
 desktop-file-utils appstream lintian dpkg-dev"
# The test mode also installs what the Windows stage needs: the cross-compilers,
# Wine and NSIS, as tools/windows.sh lists them.
if [ "${1:-}" = test ]; then
    packages="$packages $(sh "$top/tools/windows.sh" packages)"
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
# linker or CMake, fails the stage.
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

stage_build_dev() {
    build=${DUPLORA_BUILD_DIR:-$top/build-dev}
    build_preset dev
}

stage_build_release() {
    build=${DUPLORA_BUILD_DIR:-$top/build-release}
    build_preset release
}

stage_play() {
    exec "$build/duplora"
}

# Runs the tests of one ctest label, in the build folder $2 (default: $build),
# and adds their results to the counts.
run_tests() {
    dir=${2:-$build}
    out="$dir/setup-tests-$1.log"
    { ctest --test-dir "$dir" -L "^$1\$" --no-tests=error --output-on-failure -j "$jobs"; echo $? >"$out.status"; } 2>&1 |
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
test)
    for s in $test_stages; do
        if ! run_stage "$s"; then
            case "$s" in
            install | build*) break ;; # nothing to test without a build
            esac
        fi
    done
    echo
    if [ -n "$problems" ]; then
        echo "Failed stages:$problems"
    fi
    echo "duplora: $passed passed, $failed failed"
    [ -z "$problems" ] && [ "$failed" -eq 0 ]
    ;;
*)
    echo "usage: sh tools/setup.sh play|test" >&2
    exit 2
    ;;
esac
