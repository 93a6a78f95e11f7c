// The speaker: one SDL audio device fed by a callback that loops a clip
// without a gap or plays it once. Clips are converted to the device's format
// once (SDL_BuildAudioCVT converts to the last frame) and kept.
//
// A device wakes its audio thread every buffer even while paused, so a
// speaker that has played nothing for a moment closes its device, and the
// next clip opens it again: a silent program has no audio thread at all.
#ifndef TUMBRAVU_PLATFORM_SDL_AUDIO_H
#define TUMBRAVU_PLATFORM_SDL_AUDIO_H

#include <SDL.h>
#include <cstdint>
#include <vector>

#include "platform/core/backend.h"

namespace sdlplat {

// What an audio device plays: rate, sample format, channels, buffer size.
using DeviceFormat = SDL_AudioSpec;

// How long a speaker keeps its device open after the last sound ended.
const uint32_t kSpeakerRestMs = 1000;

class Speaker {
  public:
    Speaker() = default;
    ~Speaker();
    Speaker(const Speaker &) = delete;
    Speaker &operator=(const Speaker &) = delete;

    // False when there is no audio device; the speaker is then silent and
    // a blocking clip takes its duration all the same. The device found is
    // left open until the first Rest after kSpeakerRestMs.
    bool Open();
    bool HasDevice() const { return found_; }
    // Whether the device is open now, that is whether it has a thread.
    bool DeviceOpen() const { return device_ != 0; }

    void Play(const plat::SoundClip &clip, bool loop, bool wait);
    void Stop();

    // Closes the device when nothing has played for kSpeakerRestMs by
    // `now` (SDL_GetTicks). The ms until it should be asked again, or -1
    // when the device is closed or a loop plays.
    int Rest(uint32_t now);

    // The format the device was opened with.
    const DeviceFormat &format() const { return have_; }
    // When the callback handed out the last Play's first frame: us after
    // the Play (-1: not yet), and in which of the device's fills since it
    // was opened (1: the first).
    struct Start {
        long long us = -1;
        unsigned long fill = 0;
    };
    Start lastStart() const;

  private:
    struct Converted {
        const uint8_t *source = nullptr;
        uint32_t sourceBytes = 0;
        uint32_t rate = 0;
        uint16_t channels = 0, bits = 0;
        bool loop = false;  // converted to be played end to start
        std::vector<uint8_t> data;
    };
    bool OpenDevice();
    void CloseDevice();
    const Converted *Convert(const plat::SoundClip &clip, bool loop);
    static void Callback(void *self, Uint8 *stream, int len);
    void Fill(Uint8 *stream, int len);
    uint32_t BufferMs() const;

    SDL_AudioDeviceID device_ = 0;
    bool found_ = false;
    DeviceFormat have_ = {};
    std::vector<Converted *> clips_;
    // The device may rest from then on, unless a clip plays.
    uint32_t quietFrom_ = 0;
    // Shared with the callback; changed only with the device locked.
    const Converted *current_ = nullptr;
    size_t position_ = 0;
    bool loop_ = false;
    SDL_sem *drained_ = nullptr;  // posted when a waited-for clip has been handed out
    bool signalDrain_ = false;
    bool paused_ = true;
    unsigned long fills_ = 0;   // callbacks since the device was opened
    uint64_t playCounter_ = 0;  // performance counter at the last Play
    Start start_;
};

}  // namespace sdlplat

#endif
