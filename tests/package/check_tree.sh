#!/bin/sh
# Checks an installed Duplora tree: the program, its sound, the icons at every size,
# the desktop entry and the AppStream metainfo (both validated), the manual page,
# all under one application id.
#   sh check_tree.sh SOURCE_DIR ROOT PREFIX BINDIR APP_ID
# ROOT is the staging folder (DESTDIR), empty for the live system.
set -eu

src=$1 root=$2 prefix=$3 bindir=$4 id=$5
top=$root$prefix
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

program=$top/$bindir/duplora
[ -x "$program" ] || fail "no program at $program"

sound=$top/share/duplora/vira.wav
if [ ! -f "$sound" ]; then
    fail "no sound at $sound"
elif ! cmp -s "$sound" "$src/assets/vira.wav"; then
    fail "$sound is not the game's sound"
fi

# A PNG's width and height, from its header.
png_size() {
    od -An -tu1 -j16 -N8 "$1" |
        awk '{ printf "%dx%d\n", $1*16777216 + $2*65536 + $3*256 + $4,
                                 $5*16777216 + $6*65536 + $7*256 + $8 }'
}
for size in 16 32 48 64 128 256; do
    icon=$top/share/icons/hicolor/${size}x${size}/apps/$id.png
    if [ ! -f "$icon" ]; then
        fail "no $size px icon at $icon"
    elif [ "$(png_size "$icon")" != "${size}x${size}" ]; then
        fail "$icon is $(png_size "$icon"), not ${size}x${size}"
    fi
done

desktop=$top/share/applications/$id.desktop
if [ ! -f "$desktop" ]; then
    fail "no desktop entry at $desktop"
else
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
    grep -qx "Icon=$id" "$desktop" || fail "$desktop does not name the icon $id"
    grep -qx "Exec=$prefix/$bindir/duplora" "$desktop" ||
        fail "$desktop does not start $prefix/$bindir/duplora"
fi

metainfo=$top/share/metainfo/$id.metainfo.xml
if [ ! -f "$metainfo" ]; then
    fail "no metainfo at $metainfo"
else
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"
    grep -q "<id>$id</id>" "$metainfo" || fail "$metainfo has another id"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        fail "$metainfo does not launch $id.desktop"
    grep -q "<screenshot type=\"default\">" "$metainfo" || fail "$metainfo has no screenshot"
fi

manual=$top/share/man/man6/duplora.6.gz
if [ ! -f "$manual" ]; then
    fail "no manual page at $manual"
elif ! gzip -dc "$manual" | grep -q '^\.TH DUPLORA 6'; then
    fail "$manual is not the manual page"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures problem(s) in the tree under $top" >&2
    exit 1
fi
echo "the tree under $top is complete"
