/*
 * Keeps a 1x surface and a texture of equal size, and stretches the texture into the renderer's
 * output. A whole picture goes from the frame through Show. A changed part goes straight into the
 * texture by Upload, then out by DrawTexturePart or ShowTexture, which leaves the frame behind.
 * FitOutput has to run first and ok() has to hold, since the drawing methods use both pointers
 * untested. SDL destroys a renderer's textures along with it, so Free belongs before the
 * renderer's end.
 */
#include "platform/sdl/canvas.h"

#include <algorithm>
#include <cstdint>

namespace sdlplat {

namespace {

const uint32_t kSurround = 0x404040;

// The 1x size and the place in the output: covering it at `scale`, rounded
// up, or the content's size centred.
void Placement(SDL_Renderer *renderer, int scale, int contentW, int contentH, int *lw, int *lh,
               SDL_Point *origin) {
    // If the size query fails these stay 0, and the sizes below still come out as at least 1 x 1.
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    // Content 320 wide at scale 3 in an output of 1000 starts at (1000 - 960) / 2 = 20. Without a
    // content size, 1001 output pixels at scale 2 take 501 columns, the last one partly beyond the
    // edge.
    if (contentW > 0 && contentH > 0) {
        *lw = contentW;
        *lh = contentH;
        *origin = {std::max(0, (ow - contentW * scale) / 2),
                   std::max(0, (oh - contentH * scale) / 2)};
        return;
    }
    *lw = std::max(1, (ow + scale - 1) / scale);
    *lh = std::max(1, (oh + scale - 1) / scale);
    *origin = {0, 0};
}

}  // namespace

bool Canvas::Fits(SDL_Renderer *renderer, int scale, int contentW, int contentH) const {
    int lw = 0, lh = 0;
    SDL_Point at;
    Placement(renderer, scale, contentW, contentH, &lw, &lh, &at);
    // The origin counts too: a centred picture can move while its size stays the same.
    return ok() && frame->w == lw && frame->h == lh && at.x == origin.x && at.y == origin.y;
}

bool Canvas::FitOutput(SDL_Renderer *renderer, int scale, int contentW, int contentH) {
    if (Fits(renderer, scale, contentW, contentH)) return false;
    int lw = 0, lh = 0;
    Free();
    Placement(renderer, scale, contentW, contentH, &lw, &lh, &origin);
    frame = SDL_CreateRGBSurfaceWithFormat(0, lw, lh, 32, SDL_PIXELFORMAT_RGB888);
    texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, lw, lh);
    // True even when a creation failed, so the caller still has to ask ok().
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
    // With a margin the copy leaves pixels around the picture untouched, so they are painted
    // first.
    if (origin.x > 0 || origin.y > 0) {
        SDL_SetRenderDrawColor(renderer, kSurround >> 16, (kSurround >> 8) & 0xFF, kSurround & 0xFF,
                               255);
        SDL_RenderClear(renderer);
    }
    SDL_Rect dst = {origin.x, origin.y, frame->w * scale, frame->h * scale};
    SDL_RenderCopy(renderer, texture, nullptr, &dst);
    SDL_RenderPresent(renderer);
}

SDL_Rect Canvas::DrawTexturePart(SDL_Renderer *renderer, int scale, const SDL_Rect &part) {
    // With origin.x 20 and scale 3, a part at x 10 and 5 wide lands at x 50, 15 wide.
    SDL_Rect dst = {origin.x + part.x * scale, origin.y + part.y * scale, part.w * scale,
                    part.h * scale};
    SDL_RenderCopy(renderer, texture, &part, &dst);
    // What the software renderer's present does before it shows the surface.
    SDL_RenderFlush(renderer);
    return dst;
}

// Clearing the pointers makes a second call harmless and turns ok() false until FitOutput builds
// both again.
void Canvas::Free() {
    if (texture) SDL_DestroyTexture(texture);
    if (frame) SDL_FreeSurface(frame);
    texture = nullptr;
    frame = nullptr;
}

}  // namespace sdlplat
