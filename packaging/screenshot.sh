#!/usr/bin/env bash
# Makes docs/pictures/screenshot.png, the picture the AppStream data shows:
# the native program's whole window, frame and menu bar included, on a
# screen of 192 dpi (a desktop scaled to 200 %), a few pieces into a game in the
# scheme of a first start (pastel). Needs a native build (build/native) and
# Xvfb, openbox, xdotool, xprop, xwininfo and ImageMagick (import, identify).
#   packaging/screenshot.sh [OUTPUT.png]
# The pieces come from the clock: every run gives another game. Prints the
# picture's size for the metainfo's <image> element.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/pictures/screenshot.png}"
program=build/native/tumbravu
[ -x "$program" ] || { echo "no $program: cmake --build --preset native first" >&2; exit 1; }

work="$(mktemp -d)"
pids=()
cleanup() {
  # The program first, then the window manager, then the server.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -dpi 192 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -t 10 -u "$display_fd" number
export DISPLAY=":$number"

HOME="$work" openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done

XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy "$program" &
pids+=($!)
client="$(timeout 20 xdotool search --sync --onlyvisible --class tumbravu | head -1)"
[ -n "$client" ] || { echo "the program showed no window" >&2; exit 1; }
xdotool windowfocus --sync "$client"
sleep 1
# A few pieces dropped side by side, each as soon as it has come in, then a
# pause, so that the picture holds still.
xdotool key Escape Escape
for move in "Left Left Left Left" "Right Right Right Right" "Up Left Left" "Up Right Right" \
  "Up" "Up Up Left Left Left Left"; do
  sleep 0.6
  read -r -a keys <<<"$move"
  xdotool key --delay 80 "${keys[@]}"
  xdotool keydown Down
  sleep 0.7
  xdotool keyup Down
done
sleep 1
xdotool key Escape
sleep 1

# The frame is the ancestor of the program's window that is a child of the root.
frame="$client"
root="$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')"
while :; do
  parent="$(xwininfo -tree -id "$frame" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')"
  [ "$parent" = "$root" ] && break
  frame="$parent"
done
# Taken from the screen, as a person sees it: the frame window's own
# contents lack what the program presents into its child window.
geometry="$(xwininfo -id "$frame" | awk '/Absolute upper-left X/ { x = $NF }
  /Absolute upper-left Y/ { y = $NF } /Width:/ { w = $NF } /Height:/ { h = $NF }
  END { printf "%dx%d+%d+%d", w, h, x, y }')"
mkdir -p "$(dirname "$out")"
import -window root -crop "$geometry" +repage -strip "png:$out"
identify -format '%w x %h\n' "$out"
