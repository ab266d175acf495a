#!/bin/sh
# The career bot on both builds from a fresh install: the same lines (coins, unlocks, every
# level's time), the same engine log line for line and the same saved progress byte for byte.
# NATIVE_FURROW FURROW_JS [OPTION...]
set -u
native="$1"
js="$2"
shift 2
[ -x "$native" ] || { echo "no native furrow at $native: build the release preset first" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/furrow-career-XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
mkdir "$work/native" "$work/node"
"$native" autoplay --data "$work/native" --log "$work/native.log" "$@" >"$work/native.out" 2>&1
native_status=$?
"${NODE:-node}" "$js" autoplay --data "$work/node" --log "$work/node.log" "$@" >"$work/node.out" 2>&1
node_status=$?
failed=0
if [ "$native_status" != "$node_status" ]; then
    echo "exit status: native $native_status, node $node_status"
    failed=1
fi
for what in out log; do
    if ! cmp -s "$work/native.$what" "$work/node.$what"; then
        echo "the $what differs (native first):"
        diff "$work/native.$what" "$work/node.$what" | head -20
        failed=1
    fi
done
if ! cmp -s "$work/native/prefs.txt" "$work/node/prefs.txt"; then
    echo "prefs.txt differs (native first):"
    diff "$work/native/prefs.txt" "$work/node/prefs.txt"
    failed=1
fi
[ "$failed" = 0 ] && echo "the same career on both builds: $(grep -c '^level' "$work/native.out") levels"
cat "$work/native.out"
exit "$failed"
