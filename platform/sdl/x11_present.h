// Pictures sent to the main window's X window inside the request. SDL sends
// its window surface through shared memory and then waits a round trip for
// the server to have read it, at every present; for the few rows a frame of
// the game changes, the wait costs more than the bytes.
#ifndef TUMBRAVU_PLATFORM_SDL_X11_PRESENT_H
#define TUMBRAVU_PLATFORM_SDL_X11_PRESENT_H

#include <SDL.h>

struct _XDisplay;
struct _XGC;

namespace sdlplat {

// Pixels in memory: `pitch` bytes from one row to the next.
struct Picture {
    const void *pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
};

class X11Push {
  public:
    // What it holds on the server goes with the connection; Release frees
    // it earlier.
    X11Push() = default;
    X11Push(const X11Push &) = delete;
    X11Push &operator=(const X11Push &) = delete;

    // Sends `part` of `from` to the window's pixels at `to`. False, with
    // nothing sent, off X11, for a part too large to gain, or for pixels
    // the window's visual does not take as they are: SDL's own way must do.
    bool Push(SDL_Window *window, const Picture &from, const SDL_Rect &part, SDL_Point to);
    // Lets go of what belongs to the window; call before it is destroyed,
    // while the display is there.
    void Release();

  private:
    bool Prepare(SDL_Window *window);
    bool TakesAsTheyAre(Uint32 format) const;

    _XDisplay *display_ = nullptr;
    unsigned long window_ = 0;
    _XGC *gc_ = nullptr;
    int depth_ = 0;
    unsigned long masks_[3] = {0, 0, 0};  // the visual's red, green and blue
};

// The window's surface, which SDL's software renderer draws into.
Picture WindowSurfacePicture(SDL_Window *window);

}  // namespace sdlplat

#endif
