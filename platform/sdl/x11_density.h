// The screen density an X desktop asks programs to draw for.
#ifndef TUMBRAVU_PLATFORM_SDL_X11_DENSITY_H
#define TUMBRAVU_PLATFORM_SDL_X11_DENSITY_H

namespace sdlplat {

// Dots per inch from the X server: the desktop's Xft.dpi setting when there
// is one, else `fallback` when it is positive, else the screen's size in
// millimetres. 0 when there is no X display to ask.
float X11Dpi(float fallback);

}  // namespace sdlplat

#endif
