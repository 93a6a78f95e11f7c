// ALSA's library prints its own complaints to stderr (eight lines at every
// start on a machine without a sound card); the speaker says it once, in
// words, instead.
#ifndef TUMBRAVU_PLATFORM_SDL_ALSA_QUIET_H
#define TUMBRAVU_PLATFORM_SDL_ALSA_QUIET_H

namespace sdlplat {

// Gives ALSA's library, if this system has it, an error handler that
// prints nothing. SDL opens the same library later and finds it so.
void QuietAlsaErrors();

// The one line a start without a sound device prints.
extern const char kNoSoundDevice[];

}  // namespace sdlplat

#endif
