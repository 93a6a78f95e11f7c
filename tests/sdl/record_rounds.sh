#!/usr/bin/env bash
# Live games against their replays, round after round: each round plays the
# real program under an X server of its own with random keys and pauses
# (its own seed) and replays its recording headless (see
# record_proof_test.cpp). Prints each round's seed, length, recording size
# and outcome, then the totals.
# Usage: record_rounds.sh [build dir, default build/native] [rounds, default 10]
#                         [rounds at once, default 3] [seconds of play, default 125]
set -uo pipefail
build="${1:-build/native}"
rounds="${2:-10}"
jobs="${3:-3}"
seconds="${4:-125}"
out="$(mktemp -d "${TMPDIR:-/tmp}/tumbravu-record-rounds-XXXXXX")"
trap 'rm -rf "$out"' EXIT

one() {
  local n="$1" seed="$2"
  TUMBRAVU_PROOF_SEED="$seed" TUMBRAVU_PROOF_SECONDS="$seconds" \
    "$build/tests/sdl/sdl_record_proof" >"$out/round-$n.log" 2>&1
  local status=$?
  local sizes
  sizes="$(grep -o 'played [0-9]* ms, [0-9]* games, recording [0-9]* bytes' "$out/round-$n.log" || echo 'no recording')"
  if [ "$status" -eq 0 ]; then
    echo "round $n seed $seed: $sizes: replayed exactly"
  else
    echo "round $n seed $seed: $sizes: FAILED"
    grep -E 'Failure|Expected|Which is|differ|match' "$out/round-$n.log" | head -12 | sed 's/^/    /'
  fi
}

base="$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')"
running=0
for ((n = 1; n <= rounds; n++)); do
  one "$n" "$((base + n))" >"$out/result-$n" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait
cat "$out"/result-* | sort -t' ' -k2 -n
failed="$(cat "$out"/result-* | grep -c FAILED || true)"
games="$(cat "$out"/result-* | grep 'replayed exactly' | grep -o '[0-9]* games' | awk '{n += $1} END {print n + 0}')"
echo "rounds $rounds, failed $failed, games replayed exactly $games"
