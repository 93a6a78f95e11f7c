#!/usr/bin/env bash
# Games recorded in one build and replayed in another, ROUNDS times in each
# engine, each with a random seed and a random pause before it: a game
# played in the page and replayed by the native tool, and a game of the
# native program watched in the page. Prints each round's figures (seconds
# played, recording bytes), the games replayed exactly and the failures
# with their seeds (TUMBRAVU_SEED=SEED runs one again).
# Usage: tests/web/record_rounds.sh SITE_DIR [ROUNDS] [ENGINE...]
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
site="${1:?usage: record_rounds.sh SITE_DIR [ROUNDS] [ENGINE...]}"
rounds="${2:-5}"
shift $(($# < 2 ? $# : 2))
engines=("$@")
if [ "${#engines[@]}" -eq 0 ]; then engines=(chromium firefox); fi

logs="$(mktemp -d)"
exact=0
failed=0
for engine in "${engines[@]}"; do
  for ((round = 1; round <= rounds; round++)); do
    for scenario in gameReplayedNatively nativeGameWatched; do
      sleep "0.$((RANDOM % 10))"
      seed=$((RANDOM * 32768 + RANDOM + 1))
      log="$logs/$engine.$scenario.$round.log"
      if TUMBRAVU_SEED="$seed" node "$here/record_test.js" "$site" "$scenario" "$engine" \
          >"$log" 2>&1; then
        exact=$((exact + 1))
        echo "$engine $scenario round $round (seed $seed): $(grep -E ' bytes' "$log" |
          sed "s/^$scenario: //")"
      else
        failed=$((failed + 1))
        echo "$engine $scenario round $round (seed $seed): FAILED, $(grep -m1 -E 'Error' "$log")"
      fi
    done
  done
done
echo "$exact games replayed exactly, $failed failed; logs in $logs"
[ "$failed" -eq 0 ]
