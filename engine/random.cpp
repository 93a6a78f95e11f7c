// The program-wide random generator: a linear congruential generator with a
// fixed multiplier and increment, so that a seed always gives the same pieces
// whatever the platform's own generator does.
#include "engine/game.h"

uint32_t randomState = 1;

void SeedRandom(uint32_t seed) {
    randomState = seed;
}

int32_t DrawRandom() {
    randomState = randomState * 214013u + 2531011u;  // wraps modulo 2^32
    return static_cast<int32_t>((randomState >> 16) & 0x7FFFu);
}
