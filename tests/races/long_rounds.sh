#!/usr/bin/env bash
# The long loops of the score file's races, whose figures the bounded ctest
# versions only sample: replay-tool copies, two real programs under X, two
# Windows copies under Wine, and tabs of the site in one browser profile.
#   tests/races/long_rounds.sh [BUILD_DIR]   (default build/native)
# Needs the native build; the Wine part needs build/win32, the browser part
# build/web/site (each is skipped without it). Prints one line of figures a
# target and ends with 1 when any target lost data.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build/native}"
failed=0

bash "$here/replay_copies.sh" "$build/tumbravu-replay" 200 100 200 || failed=1

sdl="$build/tests/races/races_sdl_copies_test"
TUMBRAVU_RACE_ROUNDS=50 "$sdl" --gtest_filter='*StartedTogether*' | grep '^2 programs' || failed=1
TUMBRAVU_RACE_ROUNDS=20 "$sdl" --gtest_filter='*ConfirmingNames*' | grep '^2 programs' || failed=1

bash "$root/tests/wine/score_race.sh" "$root/build/win32/tumbravu.exe" 10
code=$?
[ "$code" -eq 0 ] || [ "$code" -eq 77 ] || failed=1

site="$root/build/web/site"
if [ -f "$site/tumbravu.js" ]; then
    for scenario in twoTabsOneAfterAnother threeTabsOneAfterAnother twoTabsAtOnce threeTabsAtOnce \
        idleTabClosedAfterARecord; do
        node "$root/tests/web/tabs_test.js" "$site" "$scenario" 5 || failed=1
    done
else
    echo "skipped the browser: no $site"
fi
exit $failed
