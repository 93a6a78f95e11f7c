// How many device pixels stand for one of the game's pixels, and the way
// back from a window's mouse coordinates to the game's.
#ifndef TUMBRAVU_PLATFORM_SDL_SCALING_H
#define TUMBRAVU_PLATFORM_SDL_SCALING_H

#include <SDL.h>

namespace sdlplat {

// The whole-number stretch nearest to the screen's density (1.5 and up is
// 2), as Windows stretches a program that is not DPI-aware; never so large
// that a window of contentW x contentH leaves the screen.
int DensityScale(int contentW, int contentH);

// Device pixels per 1x pixel in `window`: the density stretch times what
// the renderer's output adds on a high-density surface.
int DeviceScale(SDL_Window *window, SDL_Renderer *renderer, int densityScale);

// The largest whole scale at which contentW x contentH fits into the
// renderer's output, at least 1.
int FittingScale(SDL_Renderer *renderer, int contentW, int contentH);

// Mouse coordinates (points) in `window` to 1x pixels of a picture shown at
// `origin` (output pixels) stretched by `scale`; false when the point lies
// outside the window.
bool WindowToLogical(SDL_Window *window, int scale, SDL_Point origin, int x, int y, int *lx,
                     int *ly);

}  // namespace sdlplat

#endif
