#!/usr/bin/env bash
# Installs what is missing, builds the native game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  echo "tumbravu: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); build/native/tumbravu-replay plays a game without one, see README" >&2
  exit 1
fi

bash scripts/install-deps.sh play

cmake --preset play >/dev/null
cmake --build --preset play -j "$(nproc)" --target tumbravu
exec build/play/tumbravu "$@"
