#!/usr/bin/env bash
# Runs every browser scenario of each engine ROUNDS times in a row, with a
# random pause between rounds, and prints each engine's rounds and the tests
# that failed (a test that fails now and then is a fault to find).
# Usage: tests/web/engine_rounds.sh BUILD_DIR [ROUNDS] [ENGINE...]
set -uo pipefail

build="${1:?usage: engine_rounds.sh BUILD_DIR [ROUNDS] [ENGINE...]}"
rounds="${2:-5}"
shift $(($# < 2 ? $# : 2))
engines=("$@")
if [ "${#engines[@]}" -eq 0 ]; then engines=(chromium firefox webkit); fi

logs="$(mktemp -d)"
for engine in "${engines[@]}"; do
  failed=0
  : >"$logs/$engine.failures"
  for ((round = 1; round <= rounds; round++)); do
    sleep "0.$((RANDOM % 10))"
    log="$logs/$engine.$round.log"
    if ! ctest --test-dir "$build" -L "^${engine}\$" --output-on-failure >"$log" 2>&1; then
      failed=$((failed + 1))
      grep -E '\*\*\*Failed|\*\*\*Timeout|\*\*\*Exception' "$log" | sed "s/^/round $round: /" \
        >>"$logs/$engine.failures"
    fi
    total="$(grep -Eo 'out of [0-9]+' "$log" | grep -Eo '[0-9]+' || echo '?')"
    echo "$engine round $round: $(grep -Eo '[0-9]+% tests passed' "$log" || echo 'no result') of $total"
  done
  echo "$engine: $rounds rounds, $failed with a failure"
  cat "$logs/$engine.failures"
done
echo "logs in $logs"
