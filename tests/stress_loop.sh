#!/usr/bin/env bash
# Runs a selection of the native tree's tests round after round, side by
# side and in a random order, each round beside a random number of busy
# processes, and counts each test's failures: a test that fails some of the
# time shows here.
#   tests/stress_loop.sh ROUNDS JOBS [CTEST OPTIONS...]
# e.g. tests/stress_loop.sh 20 12 -L 'e2e|wine'
# A round has up to TUMBRAVU_STRESS_BUSY busy processes beside it (half the
# cores by default); under taskset they share the tests' cores.
set -uo pipefail
cd "$(dirname "$0")/.."

rounds="$1"
jobs="$2"
shift 2
work="$(mktemp -d)"
busy=()
stop_busy() {
    local pid
    for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null; done
    busy=()
}
ctest_pid=""
trap 'stop_busy; rm -rf "$work"' EXIT
trap '[ -n "$ctest_pid" ] && kill "$ctest_pid"; exit 130' INT TERM

failed_rounds=0
for round in $(seq "$rounds"); do
    load=$((RANDOM % (${TUMBRAVU_STRESS_BUSY:-$(($(nproc) / 2))} + 1)))
    for _ in $(seq "$load"); do
        (while :; do :; done) &
        busy+=($!)
    done
    report="$work/round$round.xml"
    ctest --test-dir build/native -j "$jobs" --schedule-random --output-junit "$report" "$@" \
        >"$work/round$round.log" 2>&1 &
    ctest_pid=$!
    wait "$ctest_pid"
    code=$?
    ctest_pid=""
    stop_busy
    fails="$(sed -n 's/^[[:space:]]*<testcase name="\([^"]*\)".* status="fail".*/\1/p' "$report")"
    if [ "$code" -ne 0 ]; then
        failed_rounds=$((failed_rounds + 1))
        cp "$work/round$round.log" "build/native/stress-round$round.log"
    fi
    echo "round $round: $load busy, exit $code${fails:+, failed: $(echo "$fails" | tr '\n' ' ')}"
    [ -n "$fails" ] && echo "$fails" >>"$work/all-fails"
done
echo "$rounds rounds, $failed_rounds with failures"
[ -f "$work/all-fails" ] && sort "$work/all-fails" | uniq -c | sort -rn
[ "$failed_rounds" -eq 0 ]
