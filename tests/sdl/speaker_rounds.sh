#!/usr/bin/env bash
# Many rounds of random plays, stops and rests against the speaker's audio
# thread (the bounded version runs in ctest), and what they found.
# Usage: speaker_rounds.sh [build dir, default build/native] [rounds, default 300]
set -euo pipefail
build="${1:-build/native}"
rounds="${2:-300}"
seed="$(date +%s)"
TUMBRAVU_SPEAKER_ROUNDS="$rounds" TUMBRAVU_SPEAKER_SEED="$seed" \
  "$build/tests/sdl/sdl_audio_tests" \
  --gtest_filter='SpeakerTest.RandomPlaysStopsAndRestsLeaveADeviceThatPlaysTheNextClip' 2>/dev/null |
  grep -E 'rounds|Failure|round [0-9]+:|PASSED|FAILED'
