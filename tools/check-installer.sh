#!/bin/sh
# Installs Duplora with its installer under Wine, silently, checks the files,
# the shortcut and the uninstall entry, then uninstalls it and checks that
# nothing of it is left.
#   tools/check-installer.sh Duplora-setup.exe tools/wine-run.sh
set -u
installer=$1
run=$2

folder=$(mktemp -d "${TMPDIR:-/tmp}/duplora-installer-XXXXXX")
prefix="$folder/prefix"
export DUPLORA_WINEPREFIX="$prefix"
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
# An installer asking for administrator rights may start again as a process of
# its own: wait until every program of the prefix has ended.
settle() { WINEPREFIX="$prefix" /usr/lib/wine/wineserver -w >/dev/null 2>&1 || true; }

"$run" "$installer" /S
settle
dir="$prefix/drive_c/Program Files/Duplora"
for f in duplora.exe vira.wav readme.txt uninstall.exe; do
    [ -f "$dir/$f" ] || fail "$f not installed"
done
cmp -s "$dir/vira.wav" "$(dirname "$0")/../assets/vira.wav" || fail "vira.wav differs"
ls "$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Duplora/Duplora.lnk" \
   >/dev/null 2>&1 || fail "no Start-menu shortcut"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Duplora'
"$run" reg query "$key" 2>/dev/null | grep -q DisplayName || fail "no uninstall entry"

# _?= runs the uninstaller in place, so that it ends only once it is done.
"$run" "$dir/uninstall.exe" /S '_?=C:\Program Files\Duplora'
settle
rm -f "$dir/uninstall.exe" # an uninstaller run in place cannot remove itself
rmdir "$dir" 2>/dev/null
[ ! -e "$dir" ] || fail "files left: $(ls "$dir")"
[ ! -e "$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Duplora" ] ||
    fail "Start-menu folder left"
"$run" reg query "$key" >/dev/null 2>&1 && fail "uninstall entry left"

WINEPREFIX="$prefix" /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
rm -rf "$folder"
[ $status = 0 ] && echo "installed and uninstalled cleanly"
exit $status
