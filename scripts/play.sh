#!/usr/bin/env bash
# Installs what is missing, builds the native game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh play

cmake --preset native -DTUMBRAVU_TESTS=OFF >/dev/null
cmake --build --preset native -j "$(nproc)" --target tumbravu
exec build/native/tumbravu "$@"
