#include "platform/sdl/alsa_quiet.h"

#include <dlfcn.h>

namespace sdlplat {

const char kNoSoundDevice[] = "tumbravu: no sound device found, playing without sound\n";

namespace {

// ALSA's snd_lib_error_handler_t.
using AlsaErrorHandler = void (*)(const char *file, int line, const char *function, int err,
                                  const char *format, ...);

void IgnoreAlsaError(const char *, int, const char *, int, const char *, ...) {}

}  // namespace

void QuietAlsaErrors() {
    // Loaded at run time as SDL loads it: the program does not depend on
    // ALSA. The handle is kept, so that the handler stays set.
    static void *library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    using SetHandler = int (*)(AlsaErrorHandler);
    auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"));
    if (set) set(&IgnoreAlsaError);
}

}  // namespace sdlplat
