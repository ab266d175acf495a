#!/bin/sh
# Runs one runner script with a data directory of its own, removed after: FURROW SCRIPT [OPTION...]
# FURROW is the furrow binary, or the WebAssembly build's furrow.js, which node runs.
set -u
furrow="$1"
script="$2"
shift 2
data=$(mktemp -d "${TMPDIR:-/tmp}/furrow-script-XXXXXX") || exit 2
case "$furrow" in
*.js) "${NODE:-node}" "$furrow" run "$script" --data "$data" "$@" ;;
*) "$furrow" run "$script" --data "$data" "$@" ;;
esac
status=$?
rm -rf "$data"
exit $status
