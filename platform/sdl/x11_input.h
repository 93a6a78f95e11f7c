// Waiting for the X display without SDL's event wait, which pumps its whole
// event machinery several times before it sleeps and sends the program an X
// message of its own for each key that wakes it.
#ifndef TUMBRAVU_PLATFORM_SDL_X11_INPUT_H
#define TUMBRAVU_PLATFORM_SDL_X11_INPUT_H

#include <SDL.h>

namespace sdlplat {

// True when events from the display wait in Xlib's queue or on its socket;
// also true off X11 and on any doubt, where only a pump can tell.
bool X11InputPending(SDL_Window *window);

// Whether the display's connection has hung up, without waiting: then
// nothing may read from it any more.
bool X11HungUp(SDL_Window *window);

const int kX11HungUp = 2;
// Sends what Xlib holds back, then sleeps until the display sends
// something, `wakeFd` (unless -1) has a byte to read, which it takes, or
// `timeoutMs` (-1: no limit) have passed. 1 when something came, 0 when the
// time passed, kX11HungUp when the connection hung up (nothing is read),
// -1 off X11, where SDL's own wait must do.
int X11WaitForInput(SDL_Window *window, int wakeFd, int timeoutMs);

// Sleeps `timeoutMs` or until `wakeFd` (unless -1) has a byte, which it
// takes, or the display's connection hangs up; input does not end it. True
// for a hang-up.
bool X11WaitForHangUp(SDL_Window *window, int wakeFd, int timeoutMs);

}  // namespace sdlplat

#endif
