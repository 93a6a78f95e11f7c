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
// something, `wakeFd` (unless -1) has a byte to read, which it takes,
// `otherFd` (unless -1) is readable, which it leaves to the caller, or
// `timeoutMs` (-1: no limit) have passed. 1 when something came, 0 when the
// time passed, kX11HungUp when the connection hung up (nothing is read),
// -1 off X11, where SDL's own wait must do.
int X11WaitForInput(SDL_Window *window, int wakeFd, int timeoutMs, int otherFd = -1);

// Sleeps `timeoutMs` or until `wakeFd` (unless -1) has a byte, which it
// takes, or the display sends something or hangs up; nothing is read from
// the display. 1 when it sent something, kX11HungUp, else 0.
int X11Nap(SDL_Window *window, int wakeFd, int timeoutMs);

}  // namespace sdlplat

#endif
