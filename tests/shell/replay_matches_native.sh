#!/usr/bin/env bash
# replay_matches_native.sh NATIVE_REPLAY NODE WEB_REPLAY_JS SCRIPT
# Replays SCRIPT with the native replay tool and with the browser build's one
# under node, and checks that both wrote the same pictures: every frame and
# a shot, pixel for pixel.
set -euo pipefail
native=$1 node=$2 web=$3 script=$4
here="$(cd "$(dirname "$0")" && pwd)"

if [ ! -x "$native" ]; then
  echo "no native replay tool at $native: build the native preset first" >&2
  exit 1
fi

dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
args=(--clock 1700000000 --box-ms 1000)
"$native" "${args[@]}" --frames "$dir/native" --shot "9000=$dir/native-shot.png" "$script"
"$node" "$web" "${args[@]}" --frames "$dir/web" --shot "9000=$dir/web-shot.png" "$script"

native_frames=$(cd "$dir/native" && ls)
web_frames=$(cd "$dir/web" && ls)
if [ -z "$native_frames" ] || [ "$native_frames" != "$web_frames" ]; then
  echo "the two tools wrote different frames:" >&2
  diff <(echo "$native_frames") <(echo "$web_frames") >&2 || true
  exit 1
fi
pairs=("$dir/native-shot.png" "$dir/web-shot.png")
for f in $native_frames; do pairs+=("$dir/native/$f" "$dir/web/$f"); done
"$node" "$here/png_pixels.js" "${pairs[@]}"
