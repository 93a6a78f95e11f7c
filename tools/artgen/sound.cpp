#include "tools/artgen/sound.h"

#include <cstddef>

namespace artgen {

int32_t Sine(uint32_t phase) {
    const int64_t half = 32768;
    const int64_t q = int64_t(phase & 0x7FFF);
    // Bhaskara's approximation over one half turn.
    const int64_t num = 16 * q * (half - q);
    const int64_t den = 5 * half * half - 4 * q * (half - q);
    const int32_t v = int32_t(num * 32767 / den);
    return (phase & 0x8000) ? -v : v;
}

namespace {

// Phase step per sample, in 1/2^32 turns, for a frequency in centihertz.
uint32_t Step(uint32_t centiHz) {
    return uint32_t((uint64_t(centiHz) << 32) / (uint64_t(SAMPLE_RATE) * 100));
}

// A soft bell-like voice: a fundamental and two quiet overtones.
int32_t Voice(uint32_t phase) {
    const uint32_t p = phase >> 16;
    return Sine(p) + Sine(p * 2) / 4 + Sine(p * 3) / 10;
}

// Envelope in 1/65536: a short rise, a slow decay and a linear fade that
// reaches zero at the note's last sample.
int64_t Envelope(int i, int length, int rise, int fade) {
    int64_t e = 65536;
    if (i < rise) e = e * i / rise;
    // Decay of roughly a quarter over a note.
    e = e * (4 * length - i) / (4 * length);
    const int left = length - 1 - i;
    if (left < fade) e = e * left / fade;
    return e;
}

struct Note {
    uint32_t centiHz;  // 0: rest
    int length;        // samples
};

// Adds a sequence of notes at the given loudness (peak sample offset).
void Play(std::vector<int32_t> &mix, const Note *notes, int count, int loudness) {
    int at = 0;
    for (int n = 0; n < count; ++n) {
        const Note &note = notes[n];
        uint32_t phase = 0;
        const uint32_t step = Step(note.centiHz);
        for (int i = 0; i < note.length && at + i < int(mix.size()); ++i) {
            if (note.centiHz == 0) continue;
            const int64_t v = int64_t(Voice(phase)) * Envelope(i, note.length, 48, 240);
            // Voice peaks near 1.35 x 32767; scale so that loudness is the peak.
            mix[size_t(at + i)] += int32_t(v * loudness / (44000LL * 65536));
            phase += step;
        }
        at += note.length;
    }
}

std::vector<uint8_t> ToBytes(const std::vector<int32_t> &mix) {
    std::vector<uint8_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        int32_t v = 128 + mix[i];
        if (v < 1) v = 1;
        if (v > 255) v = 255;
        out[i] = uint8_t(v);
    }
    return out;
}

}  // namespace

std::vector<uint8_t> BackgroundTune() {
    std::vector<int32_t> mix(BACKGROUND_SAMPLES, 0);
    // Frequencies in centihertz.
    const uint32_t C4 = 26163, G3 = 19600, A3 = 22000, E5 = 65926, G5 = 78399, A5 = 88000,
                   C6 = 104650, D5 = 58733, C5 = 52325;
    const int beat = 1675;  // eight notes fill the loop; the last takes the rest
    const Note melody[] = {
        {E5, beat},     {G5, beat},     {A5, beat},
        {G5, beat},     {C6, beat},     {A5, beat},
        {G5, beat / 2}, {D5, beat / 2}, {C5, BACKGROUND_SAMPLES - 6 * beat - 2 * (beat / 2)}};
    const Note bass[] = {
        {C4, 2 * beat}, {A3, 2 * beat}, {G3, 2 * beat}, {C4, BACKGROUND_SAMPLES - 6 * beat}};
    Play(mix, melody, int(sizeof melody / sizeof melody[0]), 46);
    Play(mix, bass, int(sizeof bass / sizeof bass[0]), 30);
    return ToBytes(mix);
}

std::vector<uint8_t> GameOverSound() {
    std::vector<int32_t> mix(GAME_OVER_SAMPLES, 0);
    const int n = GAME_OVER_SAMPLES;
    const uint32_t from = Step(88000), to = Step(16500);
    uint32_t phase = 0;
    for (int i = 0; i < n; ++i) {
        const int64_t v = int64_t(Voice(phase)) * Envelope(i, n, 24, 360);
        mix[size_t(i)] = int32_t(v * 80 / (44000LL * 65536));
        // The pitch falls linearly from A5 to about E3.
        phase += uint32_t(int64_t(from) + (int64_t(to) - int64_t(from)) * i / n);
    }
    return ToBytes(mix);
}

}  // namespace artgen
