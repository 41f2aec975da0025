#!/bin/sh
# Installs Duplora with its installer under Wine, silently and for the current
# user (no administrator rights asked), checks the files, the shortcut and the
# uninstall entry under HKEY_CURRENT_USER with its fields; with the game
# running (on a private X server), checks that installing and uninstalling
# refuse; then uninstalls it and checks that nothing of it is left but the
# player's settings.
#   tools/check-installer.sh Duplora-setup.exe tools/wine-run.sh VERSION HOME_PAGE
set -u
installer=$1
run=$2
version=$3
home_page=$4

folder=$(mktemp -d "${TMPDIR:-/tmp}/duplora-installer-XXXXXX")
prefix="$folder/prefix"
export DUPLORA_WINEPREFIX="$prefix"
wineserver=$(dirname "$(command -v wine64 || echo /usr/lib/wine/wine64)")/wineserver
[ -x "$wineserver" ] || wineserver=/usr/lib/wine/wineserver
status=0
xvfb=""
fail() { echo "FAIL: $*" >&2; status=1; }
settle() { WINEPREFIX="$prefix" "$wineserver" -w >/dev/null 2>&1 || true; }
finish() {
    WINEPREFIX="$prefix" "$wineserver" -k >/dev/null 2>&1 || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$folder"
}
trap finish EXIT

key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Duplora'
machine_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Duplora'
settings='HKCU\software\Veltrano\Duplora'
# One value of a registry key as reg prints it (type, then data).
value() {
    "$run" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
        awk -v n="$2" '$1 == n { $1 = ""; sub(/^ +/, ""); print }'
}

# A private X server for everything of this prefix, so that the game started
# below finds its display (Wine's desktop process takes the first one it sees).
if command -v Xvfb >/dev/null 2>&1; then
    Xvfb -displayfd 3 -nolisten tcp -screen 0 640x480x24 3>"$folder/display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [ -s "$folder/display" ] && break; sleep 0.2; done
    export DISPLAY=":$(cat "$folder/display")"
fi

# The installer asks for no elevation: it runs as the user who starts it.
grep -aq 'level="asInvoker"' "$installer" || fail "the installer asks for more than the user's rights"

"$run" "$installer" /S || fail "installer ended with status $?"
settle
dir=$(ls -d "$prefix"/drive_c/users/*/AppData/Local/Programs/Duplora 2>/dev/null | head -n 1)
if [ -z "$dir" ]; then
    fail "nothing installed in the user's programs folder"
    exit 1
fi
for f in duplora.exe vira.wav readme.txt uninstall.exe; do
    [ -f "$dir/$f" ] || fail "$f not installed"
done
cmp -s "$dir/vira.wav" "$(dirname "$0")/../assets/vira.wav" || fail "vira.wav differs"
[ ! -e "$prefix/drive_c/Program Files/Duplora" ] || fail "installed in the program folder too"
appdata=$(dirname "$(dirname "$(dirname "$dir")")")
menu="$appdata/Roaming/Microsoft/Windows/Start Menu/Programs/Duplora"
[ -f "$menu/Duplora.lnk" ] || fail "no Start-menu shortcut in the user's menu"

# The uninstall entry of the user, with what Windows shows of it.
location=$(value "$key" InstallLocation)
case "$location" in
    'REG_SZ C:\users\'*'\AppData\Local\Programs\Duplora') ;;
    *) fail "InstallLocation: '$location'" ;;
esac
windir=${location#REG_SZ }
for pair in "DisplayName=REG_SZ Duplora" "DisplayVersion=REG_SZ $version" \
    "Publisher=REG_SZ Veltrano" "DisplayIcon=REG_SZ $windir\\duplora.exe,0" \
    "URLInfoAbout=REG_SZ $home_page" "UninstallString=REG_SZ \"$windir\\uninstall.exe\""; do
    name=${pair%%=*}
    got=$(value "$key" "$name")
    [ "$got" = "${pair#*=}" ] || fail "$name: '$got', expected '${pair#*=}'"
done
size=$(value "$key" EstimatedSize)
case "$size" in
    'REG_DWORD 0x'*)
        kb=$(printf '%d' "${size#REG_DWORD }")
        bytes=$(cat "$dir"/* | wc -c)
        [ "$kb" -ge $((bytes / 1024)) ] && [ "$kb" -le $((bytes / 1024 + 8)) ] ||
            fail "EstimatedSize $kb KB for $bytes bytes of files" ;;
    *) fail "EstimatedSize: '$size'" ;;
esac
"$run" reg query "$machine_key" >/dev/null 2>&1 && fail "an entry for all users as well"

# The player's settings, as a game would have stored them.
"$run" reg add "$settings" /v Sound /t REG_DWORD /d 0 /f >/dev/null 2>&1

# While the game runs, installing and uninstalling refuse (status 2) and
# change nothing. Installing again before the game is up only repeats the install.
if [ -n "$xvfb" ]; then
    (WINEDEBUG=err+all "$run" "$dir/duplora.exe"; echo "the game ended with status $?") \
        >"$folder/game.log" 2>&1 &
    refused=""
    for _ in $(seq 60); do
        "$run" "$installer" /S
        if [ $? = 2 ]; then refused=yes; break; fi
        sleep 1
    done
    [ -n "$refused" ] ||
        fail "the installer did not refuse while the game runs: $(tail -n 5 "$folder/game.log")"
    "$run" "$dir/uninstall.exe" /S "_?=$windir"
    code=$?
    [ $code = 2 ] || fail "the uninstaller ended with status $code while the game runs"
    [ -f "$dir/duplora.exe" ] || fail "the uninstaller removed the program while it runs"
    value "$key" DisplayName | grep -q Duplora || fail "the entry went while the game runs"
    WINEPREFIX="$prefix" "$wineserver" -k >/dev/null 2>&1
    settle
else
    echo "Xvfb missing: refusal while the game runs not checked" >&2
fi

# _?= runs the uninstaller in place, so that it ends only once it is done.
"$run" "$dir/uninstall.exe" /S "_?=$windir" || fail "uninstaller ended with status $?"
settle
rm -f "$dir/uninstall.exe" # an uninstaller run in place cannot remove itself
rmdir "$dir" 2>/dev/null
[ ! -e "$dir" ] || fail "files left: $(ls "$dir")"
[ ! -e "$menu" ] || fail "Start-menu folder left"
"$run" reg query "$key" >/dev/null 2>&1 && fail "uninstall entry left"
[ "$(value "$settings" Sound)" = "REG_DWORD 0x0" ] || fail "the player's settings went"

[ $status = 0 ] && echo "installed and uninstalled cleanly for the current user"
exit $status
