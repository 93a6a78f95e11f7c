// Text for the menu bar and the modal windows, rendered with SDL_ttf, with
// rendered strings and widths cached.
#ifndef TUMBRAVU_PLATFORM_SDL_TEXT_H
#define TUMBRAVU_PLATFORM_SDL_TEXT_H

#include <SDL.h>
#include <SDL_ttf.h>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace sdlplat {

class TextRenderer {
  public:
    TextRenderer() = default;
    ~TextRenderer();
    TextRenderer(const TextRenderer &) = delete;
    TextRenderer &operator=(const TextRenderer &) = delete;

    // `pixels` is the em size; Windows' 9 points at 96 dpi are 12 pixels.
    bool Open(const std::string &file, int pixels);
    bool ok() const { return font_ != nullptr; }

    int Width(const std::string &utf8);
    int Height() const { return height_; }
    int Ascent() const { return ascent_; }

    // Draws with its top-left at (x, y), clipped to dst's clip rectangle.
    void Draw(SDL_Surface *dst, int x, int y, const std::string &utf8, uint32_t rgb);

  private:
    SDL_Surface *Rendered(const std::string &utf8, uint32_t rgb);

    TTF_Font *font_ = nullptr;
    int height_ = 0;
    int ascent_ = 0;
    std::map<std::pair<std::string, uint32_t>, SDL_Surface *> cache_;
    std::map<std::string, int> widths_;
};

}  // namespace sdlplat

#endif
