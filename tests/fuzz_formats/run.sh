#!/usr/bin/env bash
# Builds the fuzz preset and runs the format readers' fuzzer for a bounded
# time (TUMBRAVU_FORMATS_FUZZ_SECONDS, 20 by default) from seeds made of the
# program's resources. Any crash or failed check ends it with a non-zero
# status; the input that caused it is kept under build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds="${TUMBRAVU_FORMATS_FUZZ_SECONDS:-20}"

# Both fuzz runs build this one tree, maybe at once: one at a time.
mkdir -p build
(
    flock 9
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz --target formats_fuzzer formats_fuzz_seeds
) 9>build/fuzz.lock

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p build/fuzz/artifacts "$work/seeds" "$work/found"
build/fuzz/tests/fuzz_formats/formats_fuzz_seeds "$work/seeds"

build/fuzz/tests/fuzz_formats/formats_fuzzer \
  -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/formats- \
  "$work/found" "$work/seeds"
