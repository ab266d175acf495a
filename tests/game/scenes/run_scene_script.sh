#!/bin/sh
# Runs one runner script on the gameplay scene with a data directory of its own, removed after.
set -u
furrow="$1"
script="$2"
data=$(mktemp -d "${TMPDIR:-/tmp}/furrow-scene-script-XXXXXX") || exit 2
"$furrow" run "$script" --data "$data" --start-scene 2
status=$?
rm -rf "$data"
exit $status
