#!/usr/bin/env bash
# Installs what is missing, builds every preset the tests need and runs every
# test: the unit and whole-game tests natively and under AddressSanitizer and
# UndefinedBehaviorSanitizer, the Windows build and its tests under Wine, the
# SDL program under Xvfb, the unit and whole-game tests built with emscripten
# under node, the web site in headless Chromium and Firefox and in WebKit
# under Xvfb, the release
# files that scripts/package.sh writes, and bounded fuzz runs of the score
# file and of the resource and format readers.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh test

jobs="$(nproc)"

# Runs the tests of one build tree (ctest's options follow its name) and fails
# when any of them did not run and is not an intended skip: a test whose
# build is missing reports itself skipped, which must not pass unnoticed.
run_tests() {
    local tree="$1" report
    shift
    report="$PWD/build/$tree/test-report.xml"
    rm -f "$report"
    ctest --test-dir "build/$tree" --output-on-failure --output-junit "$report" "$@"
    bash scripts/check_skips.sh "$tree" "$report"
    passed=$((passed + $(grep -c '<testcase .*status="run"' "$report" || true)))
    failed=$((failed + $(grep -c '<testcase .*status="fail"' "$report" || true)))
}
passed=0
failed=0

# The Windows build first: the native tree's Wine tests run what it made.
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"

# The same tests with the sanitizers, except those that run other builds.
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
run_tests asan -j "$jobs" -LE 'wine|win32|fuzz|sdl|bench'

# The native build before the site's tests, whose recordings go through its
# program and replay tool.
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"

# The site, and its tests in headless Chromium and Firefox and in WebKit.
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
run_tests web

# The unit and whole-game tests built with emscripten and run under node, and
# the browser build's replay tool against the native one just built.
cmake --preset web-tests >/dev/null
cmake --build --preset web-tests -j "$jobs"
run_tests web-tests -j "$jobs"
# The release files in dist/, which the package tests check.
bash scripts/package.sh
# The benchmarks, one at a time and shown whole: each prints its figures
# against a baseline measured in the same run.
run_tests native -L bench --verbose
# Everything else side by side: each test that needs an X server starts its
# own, each Wine test has a prefix of its own; what measures time runs alone.
run_tests native -j "$jobs" -LE 'bench|sweep'
# The faults taken to the running program, a few at a time: each round holds
# it to an exit within 300 ms of a signal, which the disk's flushes of the
# score file count in, and the main pass keeps the disk far too busy for that.
run_tests native -j 4 -L sweep
# The Windows test programs run under Wine as one CTest test each: their own
# reports name the cases they skipped.
bash scripts/check_skips.sh wine build/native/wine/gtest/win32_runtime_tests.xml \
    build/native/wine/gtest/win32_formats_tests.xml
# One closing line over every run above.
echo "$passed passed, $failed failed"
