#!/usr/bin/env bash
# The long sweep: every state with every way of taking the display or a
# window away, ROUNDS rounds each (default 20) at random moments, in JOBS
# processes at once (default 6), each round in an X server of its own.
# Prints one line per cell (rounds, failed rounds, slowest exit after the
# fault) and the totals; exits 1 when any round failed.
#   bash tests/sdl/fault_sweep.sh [ROUNDS] [JOBS]
set -uo pipefail
cd "$(dirname "$0")/../.."

rounds="${1:-20}"
jobs="${2:-6}"
binary=build/native/tests/sdl/sdl_fault_sweep_tests
if [ ! -x "$binary" ]; then
    echo "build the native preset first ($binary is missing)" >&2
    exit 2
fi

logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
for shard in $(seq 0 $((jobs - 1))); do
    TUMBRAVU_SWEEP_ROUNDS="$rounds" GTEST_TOTAL_SHARDS="$jobs" GTEST_SHARD_INDEX="$shard" \
        "$binary" >"$logs/shard-$shard.log" 2>&1 &
done
wait

cat "$logs"/shard-*.log | awk '
    /^sweep [A-Za-z]+ [A-Za-z]+ round/ {
        cell = $2 " " $3
        for (k = 1; k <= NF; k++) if ($k == "after") { ms = $(k + 1) + 0; break }
        if (!(cell in slowest) || ms > slowest[cell]) slowest[cell] = ms
    }
    /^sweep-result / {
        cell = $2 " " $3
        ran[cell]++
        if ($NF == "FAILED") failed[cell]++
    }
    END {
        for (c in ran) {
            split(c, part, " ")
            printf "%-14s %-20s %6d %6d %12s\n", part[1], part[2], ran[c], failed[c] + 0,
                   (c in slowest) ? slowest[c] : "-" | "sort"
        }
    }' >"$logs/table"
printf "%-14s %-20s %6s %6s %12s\n" state fault rounds failed "slowest ms"
cat "$logs/table"
awk '{ total += $3; bad += $4 } END {
    printf "total: %d rounds in %d cells, %d failed\n", total, NR, bad
    exit bad > 0 }' "$logs/table"
status=$?
if [ "$status" -ne 0 ]; then
    echo "failures:"
    grep -h -B3 -A20 "Failure" "$logs"/shard-*.log | head -400
fi
exit "$status"
