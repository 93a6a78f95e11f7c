// What happens to an X error in the native program.
#ifndef TUMBRAVU_PLATFORM_SDL_X11_ERRORS_H
#define TUMBRAVU_PLATFORM_SDL_X11_ERRORS_H

#include <SDL.h>

namespace sdlplat {

// Under X11, report an X protocol error on stderr and go on, instead of
// Xlib's default of ending the program with code 1.
void KeepGoingAfterXErrors();

// Under X11, a connection to the display that breaks (the server ends, the
// client is killed off it) no longer ends the program: it is reported once,
// every later X call does nothing, and DisplayLost says so from then on.
void SurviveDisplayLoss(SDL_Window *window);
// Once another client has destroyed the main window `id`, the requests SDL
// still makes for it fail with BadWindow, as expected: those are not reported.
void WatchMainWindow(unsigned long id);
// Another client destroyed the X window `id`: the errors SDL's requests for
// it still bring are not reported either.
void ForgetWindowErrors(unsigned long id);
bool DisplayLost();

}  // namespace sdlplat

#endif
