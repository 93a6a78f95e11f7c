// A window's picture: drawn at 1x into a surface, shown stretched through a
// texture of the same size.
#ifndef TUMBRAVU_PLATFORM_SDL_CANVAS_H
#define TUMBRAVU_PLATFORM_SDL_CANVAS_H

#include <SDL.h>

namespace sdlplat {

struct Canvas {
    SDL_Surface *frame = nullptr;
    SDL_Texture *texture = nullptr;
    SDL_Point origin = {0, 0};  // where the frame's top left shows, in output pixels

    // Sizes both to cover the renderer's output at `scale`, or with a content
    // size, to that size shown centred on a neutral surround; true when they
    // were made anew (their pixels are then undefined).
    bool FitOutput(SDL_Renderer *renderer, int scale, int contentW = 0, int contentH = 0);
    // Whether both exist and are placed so as they are.
    bool Fits(SDL_Renderer *renderer, int scale, int contentW = 0, int contentH = 0) const;
    bool ok() const { return frame && texture; }
    // Uploads the frame, copies it stretched by `scale` and presents.
    void Show(SDL_Renderer *renderer, int scale);
    // Puts pixels (0x00RRGGBB rows `pitch` bytes apart) into a part of the
    // texture only; the frame is left as it was.
    void Upload(const SDL_Rect &part, const void *pixels, int pitch);
    // Copies the texture stretched by `scale` and presents.
    void ShowTexture(SDL_Renderer *renderer, int scale);
    // The same for one part of the texture, for a software renderer, which
    // draws into the window's surface and keeps it from one present to the
    // next: the part is drawn there and its place in the output returned,
    // for the caller to show.
    SDL_Rect DrawTexturePart(SDL_Renderer *renderer, int scale, const SDL_Rect &part);
    void Free();
};

}  // namespace sdlplat

#endif
