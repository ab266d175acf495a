#!/bin/sh
# Runs one runner script with a data directory of its own, removed after: FURROW SCRIPT [OPTION...]
set -u
furrow="$1"
script="$2"
shift 2
data=$(mktemp -d "${TMPDIR:-/tmp}/furrow-script-XXXXXX") || exit 2
"$furrow" run "$script" --data "$data" "$@"
status=$?
rm -rf "$data"
exit $status
