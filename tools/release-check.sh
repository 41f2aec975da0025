#!/bin/sh
# Checks the README's two set-up commands on another Debian release, from this
# machine, as a new user of that release would run them. As root:
#
#   sh tools/release-check.sh trixie      (or bookworm)
#
# 1. A root of that release is made with debootstrap (minbase) from the same
#    package archive as this machine's, once, and kept under
#    DUPLORA_RELEASE_ROOTS (default /var/tmp/duplora-releases/RELEASE; about
#    7 GB once the test command has installed what it needs). A later check
#    reuses it; remove the folder to start from nothing again.
# 2. A fresh clone of this repository's committed HEAD is copied into it.
# 3. In a private mount namespace (its /proc, /sys and /dev are gone when the
#    check ends; /tmp is the machine's, for the X servers' display numbers),
#    the root runs `sh tools/setup.sh play` with an X display of this script's
#    own: the check waits for the game's window, then ends the game. Then `sh tools/setup.sh test`, whose log is kept in the root
#    (/duplora-check/test.log) and whose last line is printed.
#
# The exit status is the test command's (1 if the play command showed no
# window). It takes about 15 minutes on 15 cores, more the first time; it is no
# part of the test command.
set -eu

release=${1:-}
case "$release" in
bookworm | trixie) ;;
*)
    echo "usage: sh tools/release-check.sh bookworm|trixie" >&2
    exit 2
    ;;
esac
if [ "$(id -u)" != 0 ]; then
    echo "release-check: run it as root (debootstrap, chroot and mounts need it)" >&2
    exit 2
fi

top=$(cd "$(dirname "$0")/.." && pwd)
roots=${DUPLORA_RELEASE_ROOTS:-/var/tmp/duplora-releases}
root=$roots/$release
mirror=${DUPLORA_MIRROR:-http://deb.debian.org/debian}
security=${DUPLORA_SECURITY_MIRROR:-http://deb.debian.org/debian-security}
step() { echo "== $(date +%H:%M:%S) $*"; }

# This machine's own tools for the check: installed where missing.
need=""
for p in debootstrap util-linux xvfb x11-utils git; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need="$need $p"
done
if [ -n "$need" ]; then
    step "installing on this machine:$need"
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $need
fi

# --- The root, made once --------------------------------------------------
if [ ! -e "$root/.duplora-root-ready" ]; then
    step "making a $release root in $root (debootstrap, minbase)"
    rm -rf "$root"
    mkdir -p "$roots"
    debootstrap --variant=minbase --include=ca-certificates,git "$release" "$root" "$mirror"
    cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror $release main
deb $mirror $release-updates main
deb $security $release-security main
EOF
    # A new user's sudo-less root: the set-up's own checks of "am I root" hold.
    echo "duplora-$release" >"$root/etc/hostname"
    touch "$root/.duplora-root-ready"
else
    step "reusing the $release root in $root"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"

# --- A fresh clone --------------------------------------------------------
work=$root/duplora-check
rm -rf "$work"
mkdir -p "$work"
step "a fresh clone of $(git -C "$top" rev-parse --short HEAD) into the root"
git clone -q "$top" "$work/duplora"

# --- The two commands, in a private mount namespace ------------------------
# What runs inside the root; the X display is one of this script's own, whose
# socket folder is the root's /tmp/.X11-unix.
cat >"$work/inside.sh" <<'EOF'
set -u
cd /duplora-check/duplora
export HOME=/root LANG=C.UTF-8 PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
unset XDG_RUNTIME_DIR WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
echo "== $(date +%H:%M:%S) sh tools/setup.sh play (DISPLAY=$DISPLAY)"
sh tools/setup.sh play >/duplora-check/play.log 2>&1 &
play=$!
shown=""
i=0
while [ "$i" -lt 900 ]; do
    if ! kill -0 "$play" 2>/dev/null; then break; fi
    if [ -f /duplora-check/window ]; then shown=1; break; fi
    sleep 1
    i=$((i + 1))
done
tail -n 5 /duplora-check/play.log
if [ -n "$shown" ]; then
    echo "play: the game's window appeared: $(cat /duplora-check/window)"
else
    echo "play: FAILED, no window appeared"
fi
kill "$play" 2>/dev/null
wait "$play" 2>/dev/null
[ -n "$shown" ] || exit 1
echo "== $(date +%H:%M:%S) sh tools/setup.sh test"
sh tools/setup.sh test >/duplora-check/test.log 2>&1
status=$?
grep -E '^Failed stages:' /duplora-check/test.log
tail -n 1 /duplora-check/test.log
echo "== $(date +%H:%M:%S) the test command ended with status $status"
exit "$status"
EOF

xdir=$(mktemp -d "${TMPDIR:-/tmp}/duplora-release-XXXXXX")
cleanup() {
    [ -z "${xpid:-}" ] || kill "$xpid" 2>/dev/null || true
    [ -z "${watch:-}" ] || kill "$watch" 2>/dev/null || true
    rm -rf "$xdir"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# The display's socket lives in the root's /tmp/.X11-unix, seen here through a
# bind mount in a namespace of the server's own.
mkdir -p "$xdir/x11"
chmod 1777 "$xdir/x11"
unshare --mount --propagation private sh -c '
    mount --bind "$1" /tmp/.X11-unix 2>/dev/null || { mkdir -p /tmp/.X11-unix && mount --bind "$1" /tmp/.X11-unix; }
    exec Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$2/display"
' sh "$xdir/x11" "$xdir" >"$xdir/xvfb.log" 2>&1 &
xpid=$!
i=0
while [ ! -s "$xdir/display" ] && [ "$i" -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
display=:$(cat "$xdir/display")
step "X display $display for the play command"

# Watches the display for the game's main window and tells the root (the
# server also listens on its abstract socket, which this namespace shares).
(
    while :; do
        w=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -m 1 '"Duplora"' || true)
        if [ -n "$w" ] && [ -d "$work" ]; then
            echo "$w" | sed 's/^ *//' >"$work/window"
            break
        fi
        sleep 1
    done
) &
watch=$!

set +e
unshare --mount --propagation private --fork sh -c '
    set -e
    r=$1
    # The root becomes the namespace'"'"'s own root (pivot_root, as a container
    # does, not a chroot): the tests make mount namespaces of their own and
    # enter them (nsenter), which would leave a chroot for the machine'"'"'s root.
    mount --bind "$r" "$r"
    mount -t proc proc "$r/proc"
    mount --rbind /sys "$r/sys"
    mount --rbind /dev "$r/dev"
    # The machine'"'"'s own /tmp: the root shares the machine'"'"'s network namespace,
    # and so the abstract sockets of its X servers, which must go with the lock
    # files that say which display numbers are taken (a root'"'"'s X server could
    # take a number that one of the machine'"'"'s already has).
    mount --bind /tmp "$r/tmp"
    mount --bind "$2" "$r/tmp/.X11-unix"
    mount -t tmpfs tmpfs "$r/run"
    mkdir -p "$r/run/lock" "$r/run/user"
    mkdir -p "$r/.machine"
    cd "$r"
    pivot_root . .machine
    exec chroot . sh -c "umount -l /.machine && rmdir /.machine &&
        exec env -i DISPLAY=$3 TERM=dumb sh /duplora-check/inside.sh"
' sh "$root" "$xdir/x11" "$display"
status=$?
set -e
step "$release: the check ended with status $status (log: $work/test.log)"
exit "$status"
