// What happens to an X error in the native program.
#ifndef TUMBRAVU_PLATFORM_SDL_X11_ERRORS_H
#define TUMBRAVU_PLATFORM_SDL_X11_ERRORS_H

namespace sdlplat {

// Under X11, report an X protocol error on stderr and go on, instead of
// Xlib's default of ending the program with code 1.
void KeepGoingAfterXErrors();

}  // namespace sdlplat

#endif
