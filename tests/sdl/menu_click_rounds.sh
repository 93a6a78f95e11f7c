#!/usr/bin/env bash
# Many rounds of the test of a menu choice made by mouse while the program
# is busy at a game's end (the game ends in a gravity step or in a paint's
# settle, as the pieces fall), each stopped at a random moment of its wait,
# and how many lost the choice.
# Usage: menu_click_rounds.sh [build dir, default build/native] [rounds, default 30]
set -uo pipefail
build="${1:-build/native}"
rounds="${2:-30}"
failures=0
for round in $(seq "$rounds"); do
  # The wait is 500 ms: the program is stopped 0 to 300 ms into it.
  export TUMBRAVU_TEST_STOP_DELAY_MS=$((RANDOM % 300))
  if ! "$build/tests/sdl/sdl_linux_desktop_tests" \
      --gtest_filter='LinuxDesktop.AMenuChoiceByMouseInTheWaitAtTheEndOfAGameIsKept' >/dev/null 2>&1; then
    failures=$((failures + 1))
    echo "round $round (stopped $TUMBRAVU_TEST_STOP_DELAY_MS ms into the wait): failed"
  fi
done
echo "$rounds rounds, $failures failures"
