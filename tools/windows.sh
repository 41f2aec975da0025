#!/bin/sh
# The Windows stage: installs the cross-compilers, Wine and NSIS when missing,
# builds the 32-bit and the 64-bit program, runs the Windows tests under Wine
# (unit, backend, installer; the 32-bit program is checked with objdump only,
# since this machine's kernel runs no 32-bit programs), packs the zip, and
# runs the end-to-end tests against the 64-bit program in a private X server.
#   sh tools/windows.sh          everything
#   sh tools/windows.sh build    the two programs and their packages only
#   sh tools/windows.sh packages the Debian packages it needs, one line
# The Linux build (DUPLORA_BUILD_DIR, default build/) hosts the X driver.
set -eu

mode=${1:-test}
top=$(cd "$(dirname "$0")/.." && pwd)
build=${DUPLORA_BUILD_DIR:-$top/build}
jobs=$(nproc)

packages="cmake ninja-build googletest g++ libjpeg62-turbo-dev
 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64
 binutils-mingw-w64-i686 wine wine64 nsis
 xvfb xauth openbox trayer"
if [ "$mode" = packages ]; then
    echo $packages
    exit 0
fi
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

cd "$top"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j "$jobs"
(cd build-win64 && cpack -G ZIP >/dev/null)
echo "Windows programs: build-win64/duplora.exe build-win32/duplora.exe"
echo "Packages: build-win64/Duplora-*-windows.zip build-win64/Duplora-*-setup-64.exe"
[ "$mode" = build ] && exit 0

ctest --preset win32
ctest --preset win64

# The end-to-end tests under Wine, driven from the Linux build's X driver.
if [ -f "$build/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$build" -DDUPLORA_WINDOWS_PROGRAM="$top/build-win64/duplora.exe" >/dev/null
    cmake --build "$build" -j "$jobs" --target e2e_duplora_test
    ctest --test-dir "$build" -L wine --output-on-failure -j "$jobs"
else
    echo "No Linux build in $build: the end-to-end tests under Wine were not run" >&2
    exit 1
fi
