/*
 * Measures and draws UTF-8 strings with one font, which Open has to load first; until then Width
 * gives 0 and Draw does nothing. Draw blits a coloured surface made by Rendered, while Width only
 * asks for a size. Both keep results in maps that are emptied whole once they grow past a limit.
 */
#include "platform/sdl/text.h"

namespace sdlplat {

TextRenderer::~TextRenderer() {
    for (auto &entry : cache_) SDL_FreeSurface(entry.second);
    if (font_) TTF_CloseFont(font_);
}

bool TextRenderer::Open(const std::string &file, int pixels) {
    if (file.empty()) return false;
    if (!TTF_WasInit() && TTF_Init() != 0) return false;
    font_ = TTF_OpenFont(file.c_str(), pixels);
    if (!font_) return false;
    TTF_SetFontHinting(font_, TTF_HINTING_NORMAL);
    height_ = TTF_FontHeight(font_);
    ascent_ = TTF_FontAscent(font_);
    return true;
}

int TextRenderer::Width(const std::string &utf8) {
    if (!font_ || utf8.empty()) return 0;
    auto it = widths_.find(utf8);
    if (it != widths_.end()) return it->second;
    int w = 0, h = 0;
    // A string that can't be measured is stored as width 0 and not tried again until the map is
    // emptied.
    if (TTF_SizeUTF8(font_, utf8.c_str(), &w, &h) != 0) w = 0;
    if (widths_.size() > 512) widths_.clear();
    widths_[utf8] = w;
    return w;
}

SDL_Surface *TextRenderer::Rendered(const std::string &utf8, uint32_t rgb) {
    auto key = std::make_pair(utf8, rgb);
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    // The map owns the surfaces, so pointers returned earlier dangle after this; Draw is done with
    // its surface before asking for another.
    if (cache_.size() > 256) {
        for (auto &entry : cache_) SDL_FreeSurface(entry.second);
        cache_.clear();
    }
    // 0xFF8000 becomes red 255, green 128, blue 0.
    SDL_Color colour = {static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                        static_cast<Uint8>(rgb), 255};
    SDL_Surface *s = TTF_RenderUTF8_Blended(font_, utf8.c_str(), colour);
    if (s) SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    cache_[key] = s;
    return s;
}

void TextRenderer::Draw(SDL_Surface *dst, int x, int y, const std::string &utf8, uint32_t rgb) {
    if (!font_ || utf8.empty()) return;
    SDL_Surface *s = Rendered(utf8, rgb);
    if (!s) return;
    SDL_Rect to = {x, y, s->w, s->h};
    SDL_BlitSurface(s, nullptr, dst, &to);
}

}  // namespace sdlplat
