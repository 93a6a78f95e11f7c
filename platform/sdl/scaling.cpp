/*
 * Chooses whole-number scales for the window's content and maps window coordinates back to
 * unscaled ones. DensityScale starts from the display's density, DeviceScale carries that over to
 * the renderer's pixels, and FittingScale goes by the output size alone. None of the three returns
 * less than 1, so their results can serve as WindowToLogical's divisor.
 */
#include "platform/sdl/scaling.h"

#include <algorithm>
#include <cstring>

#include "platform/sdl/x11_density.h"

namespace sdlplat {

namespace {

// Plain division rounds towards zero and would put -1 / 2 at 0, inside the content; this gives -1.
// b must be positive.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

int DensityScale(int contentW, int contentH) {
    float ddpi = 0, hdpi = 0, vdpi = 0;
    int scale = 1;
    if (SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) != 0) hdpi = 0;
    const char *driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) hdpi = X11Dpi(hdpi);
    // Rounds to the nearest whole scale: 120 dpi gives 1, 144 gives 2.
    if (hdpi > 0) scale = std::max(1, static_cast<int>(hdpi / 96.0f + 0.5f));
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        while (scale > 1 && (contentW * scale > usable.w || contentH * scale > usable.h)) --scale;
    return std::min(scale, 8);
}

int DeviceScale(SDL_Window *window, SDL_Renderer *renderer, int densityScale) {
    int w = 0, h = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    double ratio = w > 0 && ow > 0 ? static_cast<double>(ow) / w : 1.0;
    // The 0.01 keeps a product just below a whole number, such as 1.9999, from being cut to 1.
    return std::max(1, static_cast<int>(densityScale * ratio + 0.01));
}

int FittingScale(SDL_Renderer *renderer, int contentW, int contentH) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    return std::max(1, std::min(ow / std::max(1, contentW), oh / std::max(1, contentH)));
}

bool WindowToLogical(SDL_Window *window, int scale, SDL_Point origin, int x, int y, int *lx,
                     int *ly) {
    int w = 0, h = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_Renderer *r = SDL_GetRenderer(window);
    if (r) SDL_GetRendererOutputSize(r, &ow, &oh);
    // With a size unknown, window points count as device pixels one to one.
    if (w <= 0 || h <= 0 || ow <= 0 || oh <= 0) {
        ow = w;
        oh = h;
    }
    // Points to device pixels, then to the 1x pixels the game sees.
    long px = w > 0 ? static_cast<long>(x) * ow / w : x;
    long py = h > 0 ? static_cast<long>(y) * oh / h : y;
    *lx = FloorDiv(static_cast<int>(px) - origin.x, scale);
    *ly = FloorDiv(static_cast<int>(py) - origin.y, scale);
    // Tests the window, not the content; lx and ly are set even when this is false.
    return x >= 0 && y >= 0 && x < w && y < h;
}

}  // namespace sdlplat
