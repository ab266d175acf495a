#!/bin/sh
# The furrow executable itself: prefs set and get on a fresh data directory.
set -eu
furrow=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$furrow" prefs set CoinStatus 5 --data "$dir"
got=$("$furrow" prefs get CoinStatus --data "$dir")
if [ "$got" != 5 ]; then
    echo "prefs get CoinStatus printed '$got', expected 5" >&2
    exit 1
fi
