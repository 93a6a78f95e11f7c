#!/usr/bin/env bash
# Instructions per play paint and per whole-client-area copy, counted by
# callgrind (repeatable, unlike times on a shared machine), and their ratio.
# Usage: count_paint.sh [path/to/bench_paint]
set -euo pipefail

bench="${1:-build/native/tests/screen/bench_paint}"
work="$(mktemp -d /tmp/tumbravu-count-XXXXXX)"
trap 'rm -rf "$work"' EXIT

per_call() {
  valgrind --tool=callgrind --callgrind-out-file="$work/$1.out" \
    --toggle-collect='*MeasuredPaint*' "$bench" --benchmark_filter="^$1\$" \
    --benchmark_min_time=0.01 >/dev/null 2>&1
  callgrind_annotate --inclusive=yes --tree=caller "$work/$1.out" 2>/dev/null |
    awk '
      /PROGRAM TOTALS/ { gsub(",", "", $1); total = $1 }
      /^ *[0-9,]+ .*< / && match($0, /\(([0-9,]+)x\)/) {
        c = substr($0, RSTART + 1, RLENGTH - 3); gsub(",", "", c); pending += c; next }
      /\*  .*MeasuredPaint\(\)/ { calls = pending }
      { if ($0 !~ /< /) pending = 0 }
      END { if (calls) printf "%.0f\n", total / calls }'
}

paint="$(per_call BM_PlayPaint)"
copy="$(per_call BM_WholeClientCopy)"
echo "instructions per play paint: $paint"
echo "instructions per whole-area copy: $copy"
awk -v p="$paint" -v c="$copy" 'BEGIN { printf "play paint / whole-area copy: %.2f\n", p / c }'
