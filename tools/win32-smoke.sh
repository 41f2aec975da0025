#!/bin/sh
# Runs the 32-bit Windows program once, under Wine's WoW64 on this 64-bit
# machine, with i386 programs emulated by qemu-user-static through binfmt_misc.
# Slow (each 32-bit process needs about a minute to start), so it is a command
# of its own and no part of the test command. As root (or with sudo):
#
#   sh tools/win32-smoke.sh      set up what is missing, build, run once
#
# Set-up, done only where missing: binfmt_misc mounted; qemu-i386 registered
# for i386 ELF programs with the F flag (the interpreter opened at once, so it
# works in every mount namespace); the i386 architecture added to dpkg; then
# wine32:i386 and the i386 X libraries it needs, installed after the
# registration, since their set-up steps run i386 programs. (The i386 libraries
# must be the same versions as the machine's own: apt brings those up to the
# current Debian release first, the C library among them.)
#
# The run: a fresh 64-bit Wine prefix, a private X server, the 32-bit
# build-win32/duplora.exe started through /usr/lib/wine/wine; its main window
# must be 261 x 321 at 232,128; a click on EXIT must end it and store the seven
# REG_DWORD values. At the end, also on failure, the i386 entry is disabled
# again: while it is enabled, every new 64-bit Wine prefix makes its 32-bit
# half under emulation too (minutes instead of seconds).
set -eu

top=$(cd "$(dirname "$0")/.." && pwd)
sudo=""
[ "$(id -u)" = 0 ] || sudo=sudo
binfmt=/proc/sys/fs/binfmt_misc
entry=$binfmt/qemu-i386
step() { echo "== $*"; }
# apt's and dpkg's output goes to a log, shown when they fail.
aptlog=$(mktemp "${TMPDIR:-/tmp}/duplora-win32-apt-XXXXXX")
trap 'rm -f "$aptlog"' EXIT
apt_install() {
    if ! { $sudo apt-get update -qq &&
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$@"
    } >"$aptlog" 2>&1; then
        tail -n 40 "$aptlog"
        echo "FAIL: apt-get install $*"
        exit 1
    fi
    echo "installed: $*"
}

# The clean-up steps run whatever failed before, each on its own: a process
# already ended or a file already gone is no reason to stop cleaning up.
disable_entry() {
    set +e
    rm -f "$aptlog"
    if [ -e "$entry" ]; then
        echo 0 | $sudo tee "$entry" >/dev/null && echo "== the qemu-i386 entry is disabled again"
    fi
}

# --- Set-up ---------------------------------------------------------------
step "packages of the 64-bit side"
need=""
for p in qemu-user-static wine64 xvfb xauth xdotool x11-utils cmake ninja-build \
    g++-mingw-w64-i686-posix binutils-mingw-w64-i686; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
        need="$need $p"
done
[ -z "$need" ] || apt_install $need

step "binfmt_misc"
if [ ! -e "$binfmt/register" ]; then
    $sudo mount -t binfmt_misc binfmt_misc "$binfmt"
fi

# From here on, whatever happens, the entry is disabled at the end.
trap disable_entry EXIT
trap 'exit 1' INT TERM HUP

step "qemu-i386 for i386 programs"
if [ ! -e "$entry" ]; then
    # Magic and mask of a 32-bit little-endian ELF executable for the i386.
    printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' |
        $sudo tee "$binfmt/register" >/dev/null
fi
echo 1 | $sudo tee "$entry" >/dev/null
head -n 2 "$entry"

step "i386 packages: wine32 and the X libraries it needs"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
    $sudo apt-get update -qq
fi
need=""
for p in wine32:i386 libxrender1:i386 libxrandr2:i386 libxi6:i386 libxcursor1:i386 \
    libxfixes3:i386 libxinerama1:i386 libxcomposite1:i386 libxxf86vm1:i386; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
        need="$need $p"
done
[ -z "$need" ] || apt_install $need

step "the 32-bit program"
cd "$top"
cmake --preset win32 >/dev/null
nice -n 5 cmake --build --preset win32 -j 2 --target duplora
program="$top/build-win32/duplora.exe"
i686-w64-mingw32-objdump -f "$program" | grep -q "pei-i386"

# --- The run ---------------------------------------------------------------
folder=$(mktemp -d "${TMPDIR:-/tmp}/duplora-win32-XXXXXX")
# Wine's own errors of memory set-up stay on: they name the one known way for
# the 32-bit half to fail under emulation (below).
export WINEPREFIX="$folder/prefix" WINEARCH=win64 WINEDEBUG=-all,err+virtual
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
xvfb=""
game=""
finish() {
    set +e
    [ -z "$game" ] || kill "$game" 2>/dev/null
    /usr/lib/wine/wineserver -k >/dev/null 2>&1
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null
    rm -rf "$folder"
    disable_entry
}
trap finish EXIT

# On some kernels (seen on 7.3, not on 6.18) the place where Wine maps the
# shared user data (0x7ffe0000) is already taken in qemu-i386's guest address
# space, and every 32-bit Wine process ends at once with
# STATUS_CONFLICTING_ADDRESSES (c0000018). Says so in one line and ends.
emulation_refused() {
    if grep -q 'failed to map the shared user data' "$@" 2>/dev/null; then
        echo "FAIL: the 32-bit Wine cannot run under qemu-i386 on kernel $(uname -r): the" \
            "shared user data's address (0x7ffe0000) is taken in the emulated address space" \
            "(c0000018, STATUS_CONFLICTING_ADDRESSES)"
        exit 1
    fi
}

Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$folder/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$folder/display" ] && break; sleep 0.2; done
export DISPLAY=":$(cat "$folder/display")"

step "a 64-bit prefix (its 32-bit half made under emulation: minutes)"
started=$(date +%s)
/usr/lib/wine/wine64 wineboot -i >"$folder/wineboot.log" 2>&1 || true
/usr/lib/wine/wineserver -w
emulation_refused "$folder/wineboot.log"
echo "prefix ready after $(($(date +%s) - started)) s"

step "duplora.exe (32-bit) started"
started=$(date +%s)
(cd "$(dirname "$program")" && exec /usr/lib/wine/wine "$program") >"$folder/game.log" 2>&1 &
game=$!
window=""
for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --name '^Duplora$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    if ! kill -0 "$game" 2>/dev/null; then
        emulation_refused "$folder/game.log"
        cat "$folder/game.log"
        echo "FAIL: the program ended"
        exit 1
    fi
    sleep 1
done
[ -n "$window" ] || { echo "FAIL: no window after 600 s"; exit 1; }
echo "window after $(($(date +%s) - started)) s"
sleep 5 # the first deal
geometry=$(xwininfo -id "$window" | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF }
    END { print w " x " h " at " x "," y }')
echo "window: $geometry"
[ "$geometry" = "261 x 321 at 232,128" ] || { echo "FAIL: expected 261 x 321 at 232,128"; exit 1; }
if command -v import >/dev/null; then
    import -window "$window" "$top/build-win32/smoke.png" && echo "picture: build-win32/smoke.png"
fi

step "EXIT"
xdotool mousemove $((232 + 230)) $((128 + 22)) click 1
for _ in $(seq 120); do kill -0 "$game" 2>/dev/null || break; sleep 1; done
if kill -0 "$game" 2>/dev/null; then
    echo "FAIL: the program still runs after EXIT"
    exit 1
fi
game=""
/usr/lib/wine/wineserver -w

step "the stored values"
/usr/lib/wine/wine64 reg query 'HKCU\software\Veltrano\Duplora' 2>/dev/null | tr -d '\r' | tee "$folder/values"
count=$(grep -c 'REG_DWORD' "$folder/values" || true)
for name in "App Left" "App Top" "Always On Top" "Icon On Tray" "Sound" "Theme Default" \
    "Theme Colors"; do
    grep -q "^ *$name  *REG_DWORD" "$folder/values" || { echo "FAIL: $name not stored"; exit 1; }
done
[ "$count" = 7 ] || { echo "FAIL: $count values, not seven"; exit 1; }
grep -q "App Left *REG_DWORD *0xe8$" "$folder/values" &&
    grep -q "App Top *REG_DWORD *0x80$" "$folder/values" ||
    { echo "FAIL: the position stored is not 232,128"; exit 1; }
echo "PASS: the 32-bit program ran, showed its window and stored the seven values"
