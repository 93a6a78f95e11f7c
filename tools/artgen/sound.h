// The two sounds, synthesized with integer arithmetic only.
#ifndef TUMBRAVU_ARTGEN_SOUND_H
#define TUMBRAVU_ARTGEN_SOUND_H

#include <cstdint>
#include <vector>

namespace artgen {

const int SAMPLE_RATE = 8000;
const int BACKGROUND_SAMPLES = 13405;  // 1.68 s
const int GAME_OVER_SAMPLES = 1451;    // 0.18 s

// A short tune that starts and ends in silence, so it loops without a click.
std::vector<uint8_t> BackgroundTune();
// A falling tone.
std::vector<uint8_t> GameOverSound();

// Sine of phase/65536 turns, scaled to +-32767 (rational approximation, good
// to a fraction of a percent).
int32_t Sine(uint32_t phase);

}  // namespace artgen

#endif
