// Sound goes to the speaker, which plays on SDL's audio thread.
#include "platform/sdl/sdl_backend.h"

namespace sdlplat {

void SdlBackend::PlaySound(const plat::SoundClip &clip, bool loop, bool wait) {
    if (!wait || loop) {
        speaker_.Play(clip, loop, wait);
        return;
    }
    // Waited for here rather than in the speaker, so that an end request
    // or the display's loss cuts the wait short: the program is ending.
    // The clip is heard to its end once the device has played its last
    // buffer too.
    speaker_.Play(clip, false, false);
    const DeviceFormat &format = speaker_.format();
    uint32_t lastBuffer =
        speaker_.HasDevice() && format.freq > 0
            ? (static_cast<uint32_t>(format.samples) * 1000u + format.freq - 1) / format.freq
            : 0;
    uint32_t ms = plat::ClipDurationMs(clip) + lastBuffer;
    Trace("sound-wait %u", static_cast<unsigned>(ms));
    Nap(ms);
}

void SdlBackend::StopSound() {
    speaker_.Stop();
}

}  // namespace sdlplat
