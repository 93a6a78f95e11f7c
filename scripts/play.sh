#!/usr/bin/env bash
# Installs what is missing, builds the native game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh play

cmake --preset play >/dev/null
cmake --build --preset play -j "$(nproc)" --target tumbravu
exec build/play/tumbravu "$@"
