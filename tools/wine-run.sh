#!/bin/sh
# Runs one Windows program under Wine in a Wine prefix of its own.
#   tools/wine-run.sh program.exe [arguments...]
# The exit status is the program's.
#
# A fresh prefix takes Wine about fifteen seconds to make, so one is made once
# per Wine version, as a template under the temporary folder, and every run
# gets its own copy of it: hard links for the files Wine only reads, real
# copies of the registry. Unless DUPLORA_WINEPREFIX names a prefix to use (and
# keep), the copy is made in a fresh temporary folder; after the run its
# wineserver is ended and the folder removed.
#
# DUPLORA_WINE_SERVICES=0 leaves out Wine's device services (plug and play,
# drivers), which programs without devices do not need: it saves three
# seconds of every start.
#
# DUPLORA_WINE_GRAPHICS=null gives a fresh prefix Wine's graphics driver that
# needs no display: windows are made and sized, and never shown.
set -u

wine=${DUPLORA_WINE:-}
if [ -z "$wine" ]; then
    for candidate in wine64 /usr/lib/wine/wine64; do
        if command -v "$candidate" >/dev/null 2>&1; then
            wine=$(command -v "$candidate")
            break
        fi
    done
fi
if [ -z "$wine" ]; then
    echo "wine-run.sh: wine64 not found" >&2
    exit 127
fi
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=wineserver

export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# Neither Mono nor Gecko is installed into a prefix; no menu entries are made.
overrides="mscoree,mshtml=;winemenubuilder.exe=d"
if [ "${DUPLORA_WINE_SERVICES:-1}" = 0 ]; then
    overrides="$overrides;plugplay.exe,winedevice.exe=d"
fi
export WINEDLLOVERRIDES="$overrides"

tmp=${TMPDIR:-/tmp}
version=$("$wine" --version 2>/dev/null | tr -c 'A-Za-z0-9.\n-' '_')
template="$tmp/duplora-wine-template-$(id -u)-$version"

make_template() {
    (
        flock 9
        if [ ! -f "$template/.complete" ]; then
            rm -rf "$template"
            mkdir -p "$template"
            WINEPREFIX="$template" "$wine" wineboot --init >/dev/null 2>&1
            WINEPREFIX="$template" "$wineserver" -w
            touch "$template/.complete"
        fi
    ) 9>"$template.lock"
}

# Copies the template into $1 (which must not exist yet).
copy_template() {
    if ! cp -al "$template" "$1" 2>/dev/null; then
        rm -rf "$1"
        cp -a "$template" "$1"
    fi
    for reg in "$template"/*.reg; do
        rm -f "$1/$(basename "$reg")"
        cp "$reg" "$1/"
    done
    rm -f "$1/.complete"
    if [ -n "${DUPLORA_WINE_GRAPHICS:-}" ]; then
        printf '\n[Software\\\\Wine\\\\Drivers]\n"Graphics"="%s"\n' "$DUPLORA_WINE_GRAPHICS" \
            >>"$1/user.reg"
    fi
}

make_template

# A program runs in its own folder, where it finds the files beside it (the sound).
if [ $# -gt 0 ] && [ -f "$1" ]; then
    program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
    shift
    set -- "$program" "$@"
    cd "$(dirname "$program")" || exit 1
fi

if [ -n "${DUPLORA_WINEPREFIX:-}" ]; then
    if [ ! -f "$DUPLORA_WINEPREFIX/system.reg" ]; then
        rm -rf "$DUPLORA_WINEPREFIX"
        copy_template "$DUPLORA_WINEPREFIX"
    fi
    export WINEPREFIX="$DUPLORA_WINEPREFIX"
    [ $# -eq 0 ] && exit 0
    exec "$wine" "$@"
fi

folder=$(mktemp -d "$tmp/duplora-wine-XXXXXX")
copy_template "$folder/prefix"
export WINEPREFIX="$folder/prefix"

"$wine" "$@"
status=$?

"$wineserver" -k >/dev/null 2>&1
"$wineserver" -w >/dev/null 2>&1
rm -rf "$folder"
exit $status
