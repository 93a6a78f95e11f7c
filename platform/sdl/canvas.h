// A window's picture: drawn at 1x into a surface, shown stretched through a
// texture of the same size.
#ifndef TUMBRAVU_PLATFORM_SDL_CANVAS_H
#define TUMBRAVU_PLATFORM_SDL_CANVAS_H

#include <SDL.h>

namespace sdlplat {

struct Canvas {
    SDL_Surface *frame = nullptr;
    SDL_Texture *texture = nullptr;

    // Sizes both to cover the renderer's output at `scale`; true when they
    // were made anew (their pixels are then undefined).
    bool FitOutput(SDL_Renderer *renderer, int scale);
    bool ok() const { return frame && texture; }
    // Uploads the frame, copies it stretched by `scale` and presents.
    void Show(SDL_Renderer *renderer, int scale);
    void Free();
};

}  // namespace sdlplat

#endif
