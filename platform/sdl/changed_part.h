// Which part of a picture differs from the copy shown before, so that only
// that part is uploaded and stretched again.
#ifndef TUMBRAVU_PLATFORM_SDL_CHANGED_PART_H
#define TUMBRAVU_PLATFORM_SDL_CHANGED_PART_H

#include <cstdint>

namespace sdlplat {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// The smallest rectangle inside `within` where `now` and `shown` differ,
// both `width` pixels to a row; empty when they agree there. `within` must
// lie inside both pictures' rows; one that sticks out sideways finds nothing.
PixelRect ChangedPart(const uint32_t *now, const uint32_t *shown, int width, PixelRect within);

}  // namespace sdlplat

#endif
