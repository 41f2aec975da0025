#!/bin/sh
# Builds the Debian package of Duplora and checks it:
#  1. a build of its own (prefix /usr, the program in /usr/games, Debian's
#     compiler and linker flags, no tests), packaged by CPack;
#  2. the package's name, dependencies and exact file list (dpkg-deb), and lintian;
#  3. the tree installed from the build into a staging folder (DESTDIR): checked
#     like any installed tree, then the game is started from there on a private X
#     server and must map its window, deal and find the sound of that tree;
#  4. as root: installed with apt-get, started from /usr/games, removed again,
#     leaving none of its files behind. Skipped when not root, and when a
#     package named duplora is installed already (it is left alone).
#
#   sh tests/package/check.sh SOURCE_DIR WORK_DIR E2E_TEST_PROGRAM APP_ID
# E2E_TEST_PROGRAM is the build's tests/e2e/e2e_duplora_test; APP_ID the
# application id (org.example.Duplora).
set -eu

src=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
e2e=$3
id=$4
build=$work/build
stage=$work/stage

step() { echo; echo "== $*"; }
fail() { echo "FAIL: $*" >&2; exit 1; }

step "building the package"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DBUILD_TESTING=OFF >/dev/null
# Only what is not a progress line: warnings, errors.
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-2}" >"$work/build.log" 2>&1 ||
    { cat "$work/build.log"; fail "the package build failed"; }
grep -v '^\[[0-9]*/[0-9]*\]' "$work/build.log" || true
rm -f "$build"/duplora_*.deb
(cd "$build" && cpack -G DEB | tail -1)
set -- "$build"/duplora_*_*.deb
[ -f "$1" ] || fail "cpack made no package"
deb=$1

step "contents of $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package)" = duplora ] || fail "the package is not named duplora"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6widgets6 libqt6gui6 libcanberra0 libjpeg62-turbo \
    "fonts-liberation (>= 1:2) | fonts-liberation2"; do
    case ", $depends," in
    *", $lib "* | *", $lib,"*) ;;
    *) fail "the package does not depend on $lib" ;;
    esac
done
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Recommends: $recommends"
[ "$recommends" = qt6-wayland ] || fail "the package does not recommend qt6-wayland"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | sort >"$work/files.txt"
sort >"$work/expected.txt" <<LIST
./usr/games/duplora
./usr/share/applications/$id.desktop
./usr/share/doc/duplora/changelog.gz
./usr/share/doc/duplora/copyright
./usr/share/duplora/vira.wav
./usr/share/icons/hicolor/128x128/apps/$id.png
./usr/share/icons/hicolor/16x16/apps/$id.png
./usr/share/icons/hicolor/256x256/apps/$id.png
./usr/share/icons/hicolor/32x32/apps/$id.png
./usr/share/icons/hicolor/48x48/apps/$id.png
./usr/share/icons/hicolor/64x64/apps/$id.png
./usr/share/man/man6/duplora.6.gz
./usr/share/metainfo/$id.metainfo.xml
LIST
if ! diff -u "$work/expected.txt" "$work/files.txt"; then
    fail "the package does not hold exactly the expected files"
fi

step "lintian"
# Errors and warnings fail; the information tags are shown.
lintian --fail-on error,warning --display-info "$deb"

step "the staged install"
rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" >/dev/null
sh "$src/tests/package/check_tree.sh" "$src" "$stage" /usr games "$id"
DUPLORA_PROGRAM=$stage/usr/games/duplora \
DUPLORA_EXPECT_SOUND=$stage/usr/share/duplora/vira.wav \
    "$e2e" --gtest_filter='Installed.*'
rm -rf "$stage"

step "installing with apt-get"
if [ "$(id -u)" != 0 ]; then
    echo "skipped: installing needs root"
    exit 0
fi
if dpkg-query -W -f='${Status}' duplora 2>/dev/null | grep -qx "install ok installed"; then
    echo "skipped: a duplora package is installed already and is left alone"
    exit 0
fi
apt_get() {
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -q "$@"
}
installed=1
remove() {
    if [ "$installed" = 1 ]; then
        installed=0
        apt_get purge duplora >/dev/null || true
    fi
}
trap remove EXIT
apt_get install --no-install-recommends "$deb" | tail -2
dpkg-query -L duplora | sort >"$work/installed.txt"
sh "$src/tests/package/check_tree.sh" "$src" "" /usr games "$id"
DUPLORA_PROGRAM=/usr/games/duplora DUPLORA_EXPECT_SOUND=/usr/share/duplora/vira.wav \
    "$e2e" --gtest_filter='Installed.*'

step "removing it again"
installed=0
apt_get purge duplora | tail -1
if dpkg-query -W -f='${Status}' duplora 2>/dev/null | grep -qx "install ok installed"; then
    fail "duplora is still installed"
fi
left=0
while read -r path; do
    if [ -f "$path" ] || [ -L "$path" ]; then
        echo "left behind: $path" >&2
        left=1
    fi
done <"$work/installed.txt"
[ "$left" = 0 ] || fail "files of the package are left behind"
for folder in /usr/share/duplora /usr/share/doc/duplora; do
    [ ! -e "$folder" ] || fail "$folder is left behind"
done
echo "installed, started and removed cleanly"
