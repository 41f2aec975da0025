#!/bin/sh
# Installs the build into a fresh staging folder (DESTDIR) and checks the tree.
#   sh check_install.sh SOURCE_DIR BUILD_DIR STAGE_DIR PREFIX BINDIR APP_ID
set -eu
src=$1 build=$2 stage=$3 prefix=$4 bindir=$5 id=$6
rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" >/dev/null
status=0
sh "$(dirname "$0")/check_tree.sh" "$src" "$stage" "$prefix" "$bindir" "$id" || status=$?
rm -rf "$stage"
exit $status
