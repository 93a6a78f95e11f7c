// What the main window's client area shows, at 1x, as the presents left it.
// A paint may copy much more than it changes (the attract blink draws the
// whole well twice a blink); only the pixels that differ from those shown
// need to go to the X server, and a small part goes there without the round
// trip, so without the wake-up, that a large one costs.
#ifndef TUMBRAVU_PLATFORM_SDL_SHOWN_CLIENT_H
#define TUMBRAVU_PLATFORM_SDL_SHOWN_CLIENT_H

#include <SDL.h>
#include <cstdint>
#include <vector>

#include "platform/core/backend.h"

namespace sdlplat {

class ShownClient {
  public:
    // The smallest rectangle inside `part` holding every pixel of `client`
    // that differs from the one shown; all of `part` when what is shown is
    // not known, empty (w = h = 0) when nothing differs.
    SDL_Rect Differing(const plat::Surface &client, const SDL_Rect &part) const;
    // The client's pixels inside `part` are shown now; a client of another
    // size, or none, replaces what was known.
    void Shown(const plat::Surface &client, const SDL_Rect &part);

  private:
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
};

}  // namespace sdlplat

#endif
