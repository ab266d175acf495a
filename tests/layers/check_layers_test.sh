#!/bin/sh
# The layer check on a small tree laid out like the repository, with the real layer order: a
# tree whose includes point down passes; each include against the order fails, named by file and
# line.
set -u
check="$1"
order="$2"
tree=$(mktemp -d "${TMPDIR:-/tmp}/furrow-layers-XXXXXX") || exit 2
trap 'rm -rf "$tree"' EXIT
failures=0

mkdir -p "$tree/cmake" "$tree/platform/engine" "$tree/game" "$tree/scenes" "$tree/app/play"
cp "$order" "$tree/cmake/layers.cmake"
printf '#pragma once\n' >"$tree/platform/engine/engine.h"
printf '#pragma once\n#include <vector>\n#include "platform/engine/engine.h"\n' >"$tree/game/GameManager.h"
printf '#include "game/GameManager.h"\n  #  include "platform/engine/engine.h"\n' >"$tree/scenes/farm.cpp"
printf '#include "scenes/farm.h"\n// #include "tests/nowhere.h" is a comment\n' >"$tree/app/play/session.cpp"

expect() {
    # expect STATUS TEXT: the check exits with STATUS and prints TEXT.
    output=$("$check" "$tree" 2>&1)
    status=$?
    if [ "$status" -ne "$1" ] || ! printf '%s\n' "$output" | grep -qF -- "$2"; then
        echo "FAILED: expected status $1 and \"$2\", got status $status:"
        printf '%s\n' "$output"
        failures=$((failures + 1))
    fi
}

expect 0 "every include follows platform <- services <- ads <- game <- frontend <- scenes <- app"

printf '#include "platform/engine/engine.h"\n\n#include "scenes/farm.h"\n' >"$tree/game/Harvester.cpp"
expect 1 'game/Harvester.cpp:3: includes "scenes/farm.h": game/ sits below scenes/'
rm "$tree/game/Harvester.cpp"

printf '#include "app/play/session.h"\n' >"$tree/platform/engine/engine.cpp"
expect 1 'platform/engine/engine.cpp:1: includes "app/play/session.h": platform/ sits below app/'
rm "$tree/platform/engine/engine.cpp"

# A layer the tree does not have yet still has its place: game/ may not include frontend/.
printf '#include "frontend/Menu_Manager.h"\n' >"$tree/game/GameManager.cpp"
expect 1 'game/GameManager.cpp:1: includes "frontend/Menu_Manager.h": game/ sits below frontend/'
printf '#include "ads/AdsController.h"\n' >"$tree/game/GameManager.cpp"
expect 0 "every include follows"
rm "$tree/game/GameManager.cpp"

printf '#include "tests/support/temp_dir.h"\n#include "session.h"\n' >"$tree/app/play/keys.cpp"
expect 1 'app/play/keys.cpp:1: includes "tests/support/temp_dir.h", which is not in a layer folder'
expect 1 'app/play/keys.cpp:2: includes "session.h", which is not in a layer folder'

exit "$failures"
