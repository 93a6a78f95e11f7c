#include "platform/sdl/canvas.h"

#include <algorithm>

namespace sdlplat {

bool Canvas::FitOutput(SDL_Renderer *renderer, int scale) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    // Rounded up, so that the stretched copy covers the whole output.
    int lw = std::max(1, (ow + scale - 1) / scale);
    int lh = std::max(1, (oh + scale - 1) / scale);
    if (ok() && frame->w == lw && frame->h == lh) return false;
    Free();
    frame = SDL_CreateRGBSurfaceWithFormat(0, lw, lh, 32, SDL_PIXELFORMAT_RGB888);
    texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, lw, lh);
    return true;
}

void Canvas::Show(SDL_Renderer *renderer, int scale) {
    SDL_UpdateTexture(texture, nullptr, frame->pixels, frame->pitch);
    SDL_Rect dst = {0, 0, frame->w * scale, frame->h * scale};
    SDL_RenderCopy(renderer, texture, nullptr, &dst);
    SDL_RenderPresent(renderer);
}

void Canvas::Free() {
    if (texture) SDL_DestroyTexture(texture);
    if (frame) SDL_FreeSurface(frame);
    texture = nullptr;
    frame = nullptr;
}

}  // namespace sdlplat
