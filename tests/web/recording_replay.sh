#!/bin/sh
# A session played in a terminal with `furrow play --record` (tmux types the keys) replays under
# node, and natively, to the saved progress it left, byte for byte. NATIVE_FURROW FURROW_JS
set -u
native="$1"
js="$2"
[ -x "$native" ] || { echo "no native furrow at $native: build the release preset first" >&2; exit 2; }
command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/furrow-replay-XXXXXX") || exit 2
socket="furrow-web-replay-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/played" "$work/node" "$work/native"

tmux -L "$socket" new-session -d -x 120 -y 40 -s play \
    "sh -c '\"$native\" play --data \"$work/played\" --record \"$work/session.furrow\" --seed 5 \
     --country-url http://127.0.0.1:9/country; echo EXIT=\$?; sleep 600'"
screen() { tmux -L "$socket" capture-pane -p -t play; }
# Polls the screen for TEXT, sending KEYS (if any) every fifth of a second meanwhile.
wait_for() {
    text="$1"
    keys="${2:-}"
    tries=0
    while [ $tries -lt 100 ]; do
        screen | grep -qF -- "$text" && return 0
        [ -n "$keys" ] && tmux -L "$socket" send-keys -t play "$keys"
        sleep 0.2
        tries=$((tries + 1))
    done
    echo "the screen never showed \"$text\":"
    screen
    exit 1
}
keys() { tmux -L "$socket" send-keys -t play "$@"; }

wait_for "[y] Yes, allow cookies"
keys y
wait_for "App-open advert"
keys Escape
wait_for "Before you play"
keys e
wait_for "[t] Tractor shop"
keys t
wait_for "[.] Next tractor"
keys .
wait_for "Blue Workhorse"
keys ,
wait_for "Red Farmhand"
keys e
keys k
wait_for "[p] Play"
keys p
wait_for "1 Plough the field (selected)"
keys p
wait_for "The season begins"
keys k
wait_for "Plough the north field" Up
keys e
wait_for "Engine on"
wait_for "N 1" Up
keys Space
sleep 0.5
keys q
wait_for "Quit Furrow?"
keys y
wait_for "EXIT=0"

failed=0
"${NODE:-node}" "$js" run "$work/session.furrow" --data "$work/node" >"$work/node.out" 2>&1 ||
    { echo "node's replay failed:"; tail -20 "$work/node.out"; failed=1; }
"$native" run "$work/session.furrow" --data "$work/native" >"$work/native.out" 2>&1 ||
    { echo "the native replay failed:"; tail -20 "$work/native.out"; failed=1; }
for replay in node native; do
    if ! cmp -s "$work/played/prefs.txt" "$work/$replay/prefs.txt"; then
        echo "prefs.txt after the $replay replay differs from the played one:"
        diff "$work/played/prefs.txt" "$work/$replay/prefs.txt"
        failed=1
    fi
done
[ "$failed" = 0 ] && echo "replayed to the same store: $(grep -c '' "$work/session.furrow") lines of recording," \
    "$(grep -c '' "$work/played/prefs.txt") lines of prefs.txt"
exit "$failed"
