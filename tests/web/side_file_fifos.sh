#!/bin/sh
# A FIFO at each name the game reads or writes in its data directory, against node's furrow.js,
# whose opens cannot be made non-blocking: a first start (which writes every side file) never
# hangs on it. The FIFO is left as it was, but for the store's, set aside as a damaged store is,
# and an earlier version's temporary name, cleared as a killed save's leftover.
# FURROW_JS
set -u
js="$1"
node=${NODE:-node}
work=$(mktemp -d "${TMPDIR:-/tmp}/furrow-fifos-XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
printf 'frames 1\ntracking allow\nframes 2\npress yesButton\nwait 1.5\n' >"$work/first.furrow"
failed=0
# NAME  EXIT STATUS  WHERE THE FIFO IS AFTERWARDS (- cleared)  A FILE WRITTEN (- none)
while read -r name expected kept written; do
    data="$work/$name.data"
    mkdir "$data"
    mkfifo "$data/$name"
    timeout 20 "$node" "$js" run "$work/first.furrow" --data "$data" --platform ios >"$work/$name.out" 2>&1
    status=$?
    if [ "$status" = 124 ]; then
        echo "$name: the run hung"
        failed=1
    elif [ "$status" != "$expected" ]; then
        echo "$name: exit $status, not $expected:"
        cat "$work/$name.out"
        failed=1
    elif [ "$kept" != - ] && [ ! -p "$data/$kept" ]; then
        echo "$name: the FIFO is not at $kept any more: $(ls "$data")"
        failed=1
    elif [ "$written" != - ] && [ ! -f "$data/$written" ]; then
        echo "$name: $written was not written: $(ls "$data")"
        failed=1
    fi
done <<EOF
prefs.txt 0 prefs.txt.damaged-1 -
prefs.lock 1 prefs.lock -
analytics.jsonl 0 analytics.jsonl consent.json
consent.json 0 consent.json ad_preferences.json
consent.json.tmp 0 - consent.json
ad_preferences.json 0 ad_preferences.json consent.json
ad_preferences.json.tmp 0 - ad_preferences.json
tracking.json 0 tracking.json consent.json
EOF
[ "$failed" = 0 ] && echo "a FIFO at any file of the data directory: no run hung"
exit "$failed"
