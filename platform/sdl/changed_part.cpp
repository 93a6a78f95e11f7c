/*
 * Finds the bounding rectangle of all differing pixels in one pass over the rows. Equal rows are
 * skipped whole; a differing row is narrowed from both ends and widens the result.
 */
#include "platform/sdl/changed_part.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace sdlplat {

PixelRect ChangedPart(const uint32_t *now, const uint32_t *shown, int width, PixelRect within) {
    if (within.x < 0 || within.y < 0 || within.x + within.width > width || within.empty())
        return PixelRect();
    int top = -1, bottom = -1;
    // These start crossed over, so the first differing row sets both.
    int left = within.x + within.width, right = within.x;
    const size_t run = static_cast<size_t>(within.width);
    for (int y = within.y; y < within.y + within.height; ++y) {
        size_t start = static_cast<size_t>(y) * width + within.x;
        const uint32_t *a = now + start;
        const uint32_t *b = shown + start;
        // Most rows agree: memcmp tells that fastest.
        if (std::memcmp(a, b, run * sizeof(uint32_t)) == 0) continue;
        // Neither scan needs a bound: memcmp has just shown that the row holds a difference.
        size_t first = 0, last = run - 1;
        while (a[first] == b[first]) ++first;
        while (a[last] == b[last]) --last;
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, within.x + static_cast<int>(first));
        right = std::max(right, within.x + static_cast<int>(last) + 1);
    }
    if (top < 0) return PixelRect();
    // right and bottom + 1 are exclusive. Differences at columns 4 and 9 in rows 3 and 5 give {4,
    // 3, 6, 3}.
    return {left, top, right - left, bottom + 1 - top};
}

}  // namespace sdlplat
