// The X display and window behind an SDL window, for what SDL does not do.
#ifndef TUMBRAVU_PLATFORM_SDL_X11_HANDLES_H
#define TUMBRAVU_PLATFORM_SDL_X11_HANDLES_H

#include <SDL.h>

struct _XDisplay;

namespace sdlplat {

// False, with nothing set, off X11.
bool X11Handles(SDL_Window *window, _XDisplay **display, unsigned long *xwindow);

}  // namespace sdlplat

#endif
