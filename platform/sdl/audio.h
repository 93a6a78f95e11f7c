// The speaker: one SDL audio device fed by a callback that loops a clip
// without a gap or plays it once. Clips are converted to the device's format
// once (SDL_BuildAudioCVT converts to the last frame) and kept.
#ifndef TUMBRAVU_PLATFORM_SDL_AUDIO_H
#define TUMBRAVU_PLATFORM_SDL_AUDIO_H

#include <SDL.h>
#include <cstdint>
#include <vector>

#include "platform/core/backend.h"

namespace sdlplat {

// What an audio device plays: rate, sample format, channels, buffer size.
using DeviceFormat = SDL_AudioSpec;

class Speaker {
  public:
    Speaker() = default;
    ~Speaker();
    Speaker(const Speaker &) = delete;
    Speaker &operator=(const Speaker &) = delete;

    // False when there is no audio device; the speaker is then silent and
    // a blocking clip takes its duration all the same.
    bool Open();
    bool HasDevice() const { return device_ != 0; }

    void Play(const plat::SoundClip &clip, bool loop, bool wait);
    void Stop();

    // The format the device was opened with.
    const DeviceFormat &format() const { return have_; }

  private:
    struct Converted {
        const uint8_t *source = nullptr;
        uint32_t sourceBytes = 0;
        uint32_t rate = 0;
        uint16_t channels = 0, bits = 0;
        bool loop = false;  // converted to be played end to start
        std::vector<uint8_t> data;
    };
    const Converted *Convert(const plat::SoundClip &clip, bool loop);
    static void Callback(void *self, Uint8 *stream, int len);
    void Fill(Uint8 *stream, int len);

    SDL_AudioDeviceID device_ = 0;
    DeviceFormat have_ = {};
    std::vector<Converted *> clips_;
    // Shared with the callback; changed only with the device locked.
    const Converted *current_ = nullptr;
    size_t position_ = 0;
    bool loop_ = false;
    SDL_sem *drained_ = nullptr;  // posted when a waited-for clip has been handed out
    bool signalDrain_ = false;
    bool paused_ = true;
};

}  // namespace sdlplat

#endif
