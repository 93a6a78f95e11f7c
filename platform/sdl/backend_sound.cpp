// Sound goes to the speaker, which plays on SDL's audio thread.
#include "platform/sdl/sdl_backend.h"

namespace sdlplat {

void SdlBackend::PlaySound(const plat::SoundClip &clip, bool loop, bool wait) {
    speaker_.Play(clip, loop, wait);
}

void SdlBackend::StopSound() {
    speaker_.Stop();
}

}  // namespace sdlplat
