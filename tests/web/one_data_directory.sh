#!/bin/sh
# Two node processes on one data directory: while one plays, a second game and a change to the
# saved progress are refused, naming the first by its pid as the native build does, and nothing
# is changed; once the first is killed, the next one takes its lock over.
# FURROW_JS
set -u
js="$1"
node=${NODE:-node}
work=$(mktemp -d "${TMPDIR:-/tmp}/furrow-one-dir-XXXXXX") || exit 2
first=
trap '[ -z "$first" ] || kill -9 "$first" 2>/dev/null; rm -rf "$work"' EXIT
data="$work/data"
failed=0
fail() {
    echo "$1"
    failed=1
}

# Days of game time: far longer than the checks take, and it ends by itself if left behind.
i=0
while [ "$i" -lt 400 ]; do
    echo "wait 86400"
    i=$((i + 1))
done >"$work/long.furrow"
echo "wait 1" >"$work/short.furrow"

"$node" "$js" run "$work/long.furrow" --data "$data" >"$work/first.out" 2>&1 &
first=$!
tries=0
until [ "$(cat "$data/prefs.lock" 2>/dev/null)" = "$first" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 1000 ] || ! kill -0 "$first" 2>/dev/null; then
        echo "the first game never held the lock:"
        cat "$work/first.out" "$data/prefs.lock"
        exit 1
    fi
    sleep 0.01
done
cp "$data/prefs.txt" "$work/before.txt" 2>/dev/null

held="the saved progress in $data is in use by process $first"
"$node" "$js" prefs set CoinStatus 5 --data "$data" >"$work/set.out" 2>&1
status=$?
[ "$status" = 1 ] || fail "prefs set while a game plays: exit $status, not 1"
grep -qxF "furrow prefs: $held; nothing was changed" "$work/set.out" || fail "prefs set said: $(cat "$work/set.out")"
"$node" "$js" run "$work/short.furrow" --data "$data" >"$work/run.out" 2>&1
status=$?
[ "$status" = 1 ] || fail "a second game: exit $status, not 1"
grep -qF "furrow run: $held; quit that game first" "$work/run.out" || fail "a second game said: $(cat "$work/run.out")"
[ "$(cat "$data/prefs.lock")" = "$first" ] || fail "the lock no longer names the first game"
if [ -f "$work/before.txt" ] && ! cmp -s "$work/before.txt" "$data/prefs.txt"; then
    fail "the saved progress changed while it was refused"
fi

kill -9 "$first"
wait "$first" 2>/dev/null
first=
"$node" "$js" prefs set CoinStatus 5 --data "$data" >"$work/after.out" 2>&1 || fail "after the kill: $(cat "$work/after.out")"
[ "$("$node" "$js" prefs get CoinStatus --data "$data" 2>&1)" = 5 ] || fail "the change after the kill is not in the store"
[ ! -e "$data/prefs.lock" ] || fail "the lock was not let go: $(cat "$data/prefs.lock")"
ls "$data" | grep -q '\.tmp' && fail "left behind: $(ls "$data")"

[ "$failed" = 0 ] && echo "one data directory, one node game at a time"
exit "$failed"
