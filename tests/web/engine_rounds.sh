#!/usr/bin/env bash
# Runs every browser scenario of each engine ROUNDS times, with a random
# pause between rounds, and prints per engine the runs, the failures and, per
# scenario, the runs that failed and those whose browser page crashed (a test
# that fails now and then is a fault to find).
# Usage: tests/web/engine_rounds.sh BUILD_DIR [ROUNDS] [ENGINE...]
# With LOOPS=N in the environment, N loops of each engine run side by side,
# each a browser of its own at a time: the load of a busy machine.
set -uo pipefail

build="${1:?usage: engine_rounds.sh BUILD_DIR [ROUNDS] [ENGINE...]}"
rounds="${2:-5}"
shift $(($# < 2 ? $# : 2))
engines=("$@")
if [ "${#engines[@]}" -eq 0 ]; then engines=(chromium firefox webkit); fi
loops="${LOOPS:-1}"

logs="$(mktemp -d)"

# One loop: ROUNDS runs of the engine's tests, each with its own log.
run_loop() {
  local engine="$1" loop="$2" round
  for ((round = 1; round <= rounds; round++)); do
    sleep "0.$((RANDOM % 10))"
    ctest --test-dir "$build" -L "^${engine}\$" --output-on-failure >"$logs/$engine.$loop.$round.log" 2>&1
    echo "$engine loop $loop round $round:" \
      "$(grep -Eo '[0-9]+% tests passed.*' "$logs/$engine.$loop.$round.log" || echo 'no result')"
  done
}

# Each test's result in ctest's output, one line a test: its name, then
# "passed", "crashed" (the output of a failed test says that the browser's
# page process died) or "failed".
results() {
  awk '
    function done() { if (name != "") print name, (ok ? "passed" : crashed ? "crashed" : "failed") }
    / Test +#[0-9]+: / {
      done()
      name = $0; sub(/.* Test +#[0-9]+: /, "", name); sub(/ .*/, "", name)
      ok = $0 ~ / Passed /; crashed = 0
      next
    }
    /WebProcess CRASHED|page crash or hang|Page crashed|Target crashed/ { crashed = 1 }
    END { done() }
  ' "$@"
}

for engine in "${engines[@]}"; do
  for ((loop = 1; loop <= loops; loop++)); do run_loop "$engine" "$loop" & done
  wait
  results "$logs/$engine".*.log >"$logs/$engine.results"
  runs="$(wc -l <"$logs/$engine.results")"
  echo "$engine: $loops x $rounds rounds, $runs test runs," \
    "$(grep -c ' failed$' "$logs/$engine.results") failed," \
    "$(grep -c ' crashed$' "$logs/$engine.results") with a crashed page"
  # Per scenario: runs, failures, crashes; only those that did not always pass.
  awk '{ runs[$1]++; if ($2 != "passed") bad[$1]++; if ($2 == "crashed") crashed[$1]++ }
       END { for (t in bad) printf "  %s: %d of %d runs failed, %d with a crashed page\n",
             t, bad[t], runs[t], crashed[t] + 0 }' "$logs/$engine.results" | sort
done
echo "logs in $logs"
