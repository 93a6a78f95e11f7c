#!/usr/bin/env bash
# Installs what is missing, builds every preset the tests need and runs every
# test: the native unit and whole-game tests, the Windows build under Wine,
# and a bounded fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh test

jobs="$(nproc)"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"

ctest --test-dir build/native -j "$jobs" --output-on-failure
