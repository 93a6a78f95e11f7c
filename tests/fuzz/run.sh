#!/usr/bin/env bash
# Builds the fuzz preset and runs the score file fuzzer for a bounded time
# (TUMBRAVU_FUZZ_SECONDS, 30 by default) from the committed seeds. Any crash
# or failed check ends it with a non-zero status; the input that caused it is
# kept under build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds="${TUMBRAVU_FUZZ_SECONDS:-30}"

# Both fuzz runs build this one tree, maybe at once: one at a time.
mkdir -p build
(
    flock 9
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz --target score_file_fuzzer
) 9>build/fuzz.lock

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p build/fuzz/artifacts

# New inputs go to the scratch folder; the committed seeds are only read.
build/fuzz/tests/fuzz/score_file_fuzzer \
  -max_total_time="$seconds" -max_len=128 -timeout=10 -print_final_stats=1 \
  -artifact_prefix=build/fuzz/artifacts/ \
  "$work" tests/fuzz/corpus
