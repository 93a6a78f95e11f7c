// The native program's command line: it plays without options; --help and
// --version answer and end it, anything else is an error.
#ifndef TUMBRAVU_PLATFORM_SDL_OPTIONS_H
#define TUMBRAVU_PLATFORM_SDL_OPTIONS_H

namespace sdlplat {

// Handles argv before anything else starts. Returns -1 when the game is to
// run; otherwise the exit status, after printing the answer (stdout) or the
// one-line error (stderr).
int HandleOptions(int argc, char **argv);

}  // namespace sdlplat

#endif
