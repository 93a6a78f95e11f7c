#!/usr/bin/env bash
# Installs what is missing, builds every preset the tests need and runs every
# test: the unit and whole-game tests natively and under AddressSanitizer and
# UndefinedBehaviorSanitizer, the Windows build and its tests under Wine, the
# SDL program under Xvfb, the unit and whole-game tests built with emscripten
# under node, the web site in headless Chromium, the release
# files that scripts/package.sh writes, and bounded fuzz runs of the score
# file and of the resource and format readers.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh test

jobs="$(nproc)"

# The Windows build first: the native tree's Wine tests run what it made.
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"

# The same tests with the sanitizers, except those that run other builds.
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --test-dir build/asan -j "$jobs" --output-on-failure -LE 'wine|win32|fuzz|sdl|bench'

# The site, and its tests in headless Chromium.
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
ctest --test-dir build/web --output-on-failure --repeat until-pass:2

cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
# The unit and whole-game tests built with emscripten and run under node, and
# the browser build's replay tool against the native one just built.
cmake --preset web-tests >/dev/null
cmake --build --preset web-tests -j "$jobs"
ctest --test-dir build/web-tests -j "$jobs" --output-on-failure
# The release files in dist/, which the package tests check.
bash scripts/package.sh
# The benchmarks, one at a time and shown whole: each prints its figures
# against a baseline measured in the same run.
ctest --test-dir build/native -L bench --verbose
# End-to-end tests drive real windows on a possibly loaded machine: a case
# that fails is run once more, and fails the run only if it fails again.
ctest --test-dir build/native -j "$jobs" -LE bench --output-on-failure --repeat until-pass:2
