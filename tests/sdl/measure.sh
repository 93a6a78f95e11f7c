#!/usr/bin/env bash
# Measures the native program under a private Xvfb: start to first presented
# frame, CPU time over a stretch of attract mode and over a stretch of play,
# resident memory, and how soon each key press is presented.
# Usage: measure.sh [path/to/tumbravu] [seconds per stretch, default 60]
set -euo pipefail

program="${1:-build/native/tumbravu}"
secs="${2:-60}"
audio="${SDL_AUDIODRIVER:-dummy}"

# shellcheck source=tests/sdl/measure_env.sh
. "$(dirname "$0")/measure_env.sh"
measure_env measure
measure_start_display
ticks="$(getconf CLK_TCK)"
cpu_ms() { awk -v t="$ticks" '{ sub(/.*\) /, ""); split($0, f, " "); print (f[12] + f[13]) * 1000 / t }' "/proc/$1/stat"; }

start_ns="$(date +%s%N)"
SDL_AUDIODRIVER="$audio" measure_start_program "$program"
first_ns="$(awk '/^first-present/ { print $2; exit }' "$work/trace")"
echo "start to first presented frame: $(( (first_ns - start_ns) / 1000000 )) ms"

win="$(xdotool search --sync --onlyvisible --name tumbra | head -1)"
xdotool windowfocus --sync "$win"
sleep 1

c0="$(cpu_ms "$app_pid")"
sleep "$secs"
c1="$(cpu_ms "$app_pid")"
awk -v a="$c0" -v b="$c1" -v s="$secs" \
  'BEGIN { printf "attract mode: %.0f ms CPU in %d s = %.2f%% of one core\n", b - a, s, (b - a) / (s * 10) }'

# Play: a key now and then, as a player shifts and turns the falling piece.
c0="$(cpu_ms "$app_pid")"
end=$(( $(date +%s) + secs ))
keys=(Left Right Up Left Up Right)
i=0
while [ "$(date +%s)" -lt "$end" ]; do
  xdotool key "${keys[$((i % ${#keys[@]}))]}"
  i=$((i + 1))
  sleep 0.7
done
c1="$(cpu_ms "$app_pid")"
awk -v a="$c0" -v b="$c1" -v s="$secs" -v n="$i" \
  'BEGIN { printf "play (%d key presses): %.0f ms CPU in %d s = %.2f%% of one core\n", n, b - a, s, (b - a) / (s * 10) }'

grep -E '^Vm(RSS|HWM)' "/proc/$app_pid/status" | awk '{ printf "%s %d kB\n", $1, $2 }'
awk '/^key / { k = $3; pending = 1; next }
     /^present / && pending { d = $2 - k; if (d > max) max = d; sum += d; n++; pending = 0 }
     END { if (n) printf "key press to its present: %d presses, mean %.1f ms, max %d ms\n", n, sum / n, max }' \
  "$work/trace"

xdotool key alt+f q
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$app_pid" 2>/dev/null; then echo "did not quit"; exit 1; fi
wait "$app_pid" && app_pid=""
