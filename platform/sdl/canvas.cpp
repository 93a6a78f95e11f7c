#include "platform/sdl/canvas.h"

#include <algorithm>

namespace sdlplat {

namespace {

// The 1x size whose stretch by `scale` covers the renderer's output, rounded
// up.
void LogicalSize(SDL_Renderer *renderer, int scale, int *lw, int *lh) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    *lw = std::max(1, (ow + scale - 1) / scale);
    *lh = std::max(1, (oh + scale - 1) / scale);
}

}  // namespace

bool Canvas::Fits(SDL_Renderer *renderer, int scale) const {
    int lw = 0, lh = 0;
    LogicalSize(renderer, scale, &lw, &lh);
    return ok() && frame->w == lw && frame->h == lh;
}

bool Canvas::FitOutput(SDL_Renderer *renderer, int scale) {
    if (Fits(renderer, scale)) return false;
    int lw = 0, lh = 0;
    LogicalSize(renderer, scale, &lw, &lh);
    Free();
    frame = SDL_CreateRGBSurfaceWithFormat(0, lw, lh, 32, SDL_PIXELFORMAT_RGB888);
    texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, lw, lh);
    return true;
}

void Canvas::Show(SDL_Renderer *renderer, int scale) {
    SDL_UpdateTexture(texture, nullptr, frame->pixels, frame->pitch);
    ShowTexture(renderer, scale);
}

void Canvas::Upload(const SDL_Rect &part, const void *pixels, int pitch) {
    SDL_UpdateTexture(texture, &part, pixels, pitch);
}

void Canvas::ShowTexture(SDL_Renderer *renderer, int scale) {
    SDL_Rect dst = {0, 0, frame->w * scale, frame->h * scale};
    SDL_RenderCopy(renderer, texture, nullptr, &dst);
    SDL_RenderPresent(renderer);
}

void Canvas::ShowTexturePart(SDL_Window *window, SDL_Renderer *renderer, int scale,
                             const SDL_Rect &part) {
    SDL_Rect dst = {part.x * scale, part.y * scale, part.w * scale, part.h * scale};
    SDL_RenderCopy(renderer, texture, &part, &dst);
    // What the software renderer's present does, for the changed part
    // alone: the X server then copies only that much to the screen.
    SDL_RenderFlush(renderer);
    SDL_UpdateWindowSurfaceRects(window, &dst, 1);
}

void Canvas::Free() {
    if (texture) SDL_DestroyTexture(texture);
    if (frame) SDL_FreeSurface(frame);
    texture = nullptr;
    frame = nullptr;
}

}  // namespace sdlplat
