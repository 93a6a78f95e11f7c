#include "platform/sdl/shown_client.h"

#include <algorithm>
#include <cstring>

namespace sdlplat {

namespace {

// `part` clipped to the client area.
SDL_Rect Inside(const plat::Surface &client, const SDL_Rect &part) {
    SDL_Rect whole = {0, 0, client.width, client.height}, in = {0, 0, 0, 0};
    SDL_IntersectRect(&part, &whole, &in);
    return in;
}

}  // namespace

SDL_Rect ShownClient::Differing(const plat::Surface &client, const SDL_Rect &part) const {
    if (!client.pixels || client.width != width_ || client.height != height_) return part;
    SDL_Rect in = Inside(client, part);
    int left = in.x + in.w, right = in.x, top = in.y + in.h, bottom = in.y;
    for (int y = in.y; y < in.y + in.h; ++y) {
        const uint32_t *now = client.pixels + static_cast<size_t>(y) * width_;
        const uint32_t *was = pixels_.data() + static_cast<size_t>(y) * width_;
        int x = in.x, end = in.x + in.w;
        while (x < end && now[x] == was[x]) ++x;
        if (x == end) continue;
        int last = end - 1;
        while (now[last] == was[last]) --last;
        left = std::min(left, x);
        right = std::max(right, last + 1);
        top = std::min(top, y);
        bottom = y + 1;
    }
    if (right <= left) return {in.x, in.y, 0, 0};
    return {left, top, right - left, bottom - top};
}

void ShownClient::Shown(const plat::Surface &client, const SDL_Rect &part) {
    if (!client.pixels || client.width != width_ || client.height != height_) {
        // Only the part is known of a client of a new size: the rest must
        // count as differing, so the whole client is taken as shown only
        // when the part covers it.
        width_ = height_ = 0;
        pixels_.clear();
        if (!client.pixels || part.x > 0 || part.y > 0 || part.w < client.width ||
            part.h < client.height)
            return;
        width_ = client.width;
        height_ = client.height;
        pixels_.resize(static_cast<size_t>(width_) * height_);
    }
    SDL_Rect in = Inside(client, part);
    for (int y = in.y; y < in.y + in.h; ++y) {
        size_t at = static_cast<size_t>(y) * width_ + in.x;
        std::memcpy(pixels_.data() + at, client.pixels + at, in.w * sizeof(uint32_t));
    }
}

}  // namespace sdlplat
