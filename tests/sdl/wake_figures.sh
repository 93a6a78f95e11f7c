#!/usr/bin/env bash
# Wake-ups per thread and a held fast drop's CPU of two builds of the native
# program, measured in turns under private Xvfb servers, so that the load of
# the machine falls on both alike (the figures of the wake benchmark, before
# and after a change).
# Usage: wake_figures.sh BEFORE AFTER [rounds, default 3] [seconds a stretch, default 20]
# Audio driver: SDL_AUDIODRIVER as set (unset: the one SDL chooses here).
set -euo pipefail
before="$1"
after="$2"
rounds="${3:-3}"
secs="${4:-20}"

# shellcheck source=tests/sdl/measure_env.sh
. "$(dirname "$0")/measure_env.sh"
measure_env wakes

# Context switches of each thread: "tid name count" lines.
switches() {
  for t in /proc/"$1"/task/*; do
    echo "$(basename "$t") $(cat "$t/comm") $(awk '/ctxt_switches/ { s += $2 } END { print s }' "$t/status")"
  done 2>/dev/null | sort
}
# Wake-ups a second of each thread over $secs s, read every 0.2 s so that a
# thread that ends meanwhile is counted to its last reading.
count_wakes() {
  local pid="$1" label="$2" first last
  first="$(switches "$pid")"
  last="$first"
  local end=$(( $(date +%s%N) + secs * 1000000000 )) start
  start="$(date +%s%N)"
  while [ "$(date +%s%N)" -lt "$end" ]; do
    sleep 0.2
    last="$(printf '%s\n%s\n' "$last" "$(switches "$pid")" | awk '{ n[$1] = $3; c[$1] = $2 } END { for (t in n) print t, c[t], n[t] }' | sort)"
  done
  local elapsed=$(( $(date +%s%N) - start ))
  join -a2 -e0 -o 2.1,2.2,1.3,2.3 <(echo "$first") <(echo "$last") |
    awk -v s="$elapsed" -v label="$label" '{ r = ($4 - $3) * 1e9 / s; all += r; printf "    %s thread %s %s: %.2f/s\n", label, $1, $2, r }
      END { printf "    %s all threads: %.2f/s\n", label, all }'
}
cpu_ms() { awk '{ s += $1 } END { print s / 1e6 }' /proc/"$1"/task/*/schedstat; }

one_run() {
  local program="$1"
  measure_start_display
  measure_start_program "$program"
  local win
  win="$(xdotool search --sync --onlyvisible --name tumbra | head -1)"
  xdotool windowfocus --sync "$win"
  sleep 0.5
  for sound in on off; do
    # After Sound Off, a quiet second and more: a thread that ends while
    # the CPU is read takes its time out of the sum.
    if [ "$sound" = off ]; then xdotool key alt+o; sleep 0.1; xdotool key f; sleep 1.5; fi
    local c0 c1 t0 t1 total=0 wall=0
    for _ in 1 2 3; do
      xdotool key Left; sleep 0.3
      xdotool keydown Down; sleep 0.1
      c0="$(cpu_ms "$app_pid")"; t0="$(date +%s%N)"
      sleep 1
      c1="$(cpu_ms "$app_pid")"; t1="$(date +%s%N)"
      xdotool keyup Down
      total="$(awk -v a="$total" -v b="$c0" -v c="$c1" 'BEGIN { print a + c - b }')"
      wall=$(( wall + (t1 - t0) / 1000000 ))
      xdotool key alt+f; sleep 0.1; xdotool key n; sleep 0.3
    done
    awk -v c="$total" -v w="$wall" -v s="$sound" 'BEGIN { printf "    held fast drop, sound %s: %.2f %% of a core\n", s, 100 * c / w }'
  done
  sleep 1.5
  count_wakes "$app_pid" "attract, sound off"
  xdotool key Left; sleep 0.3; xdotool key Escape; sleep 1.5
  count_wakes "$app_pid" "paused, sound off"
  kill -9 "$app_pid" 2>/dev/null || true
  app_pid=""
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
}

driver="${SDL_AUDIODRIVER:-}"
[ -n "$driver" ] || driver="the one SDL chooses"
echo "audio driver: $driver; $rounds rounds of $secs s stretches"
for round in $(seq "$rounds"); do
  for which in before after; do
    program="$before"
    [ "$which" = after ] && program="$after"
    echo "round $round, $which ($program):"
    one_run "$program"
  done
done
