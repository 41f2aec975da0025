#!/bin/sh
# Installs what is missing, builds, then plays the game or runs every test.
#   sh tools/setup.sh play    build and start Duplora
#   sh tools/setup.sh test    build and run the whole test suite
set -eu

mode=${1:-}
case "$mode" in
play|test) ;;
*) echo "usage: sh tools/setup.sh play|test" >&2; exit 2 ;;
esac

top=$(cd "$(dirname "$0")/.." && pwd)
build=${DUPLORA_BUILD_DIR:-$top/build}

# Build tools and libraries, the fonts the windows use, and the X server,
# window manager and tray host that the end-to-end tests drive.
packages="cmake ninja-build g++ pkg-config
 qt6-base-dev qt6-qpa-plugins libjpeg62-turbo-dev libcanberra-dev
 libgtest-dev libbenchmark-dev libx11-dev libxtst-dev libxdamage-dev
 fonts-liberation2
 xvfb xauth openbox trayer"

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

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)"

if [ "$mode" = play ]; then
    exec "$build/duplora"
fi
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
