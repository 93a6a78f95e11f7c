/*
 * Builds frames, dots, check marks and underlines out of solid rectangles that all pass through
 * Fill, while the label text goes through the font. SDL applies the surface's clip rectangle to
 * these fills, so a caller can limit a drawing by setting it first.
 */
#include "platform/sdl/classic_look.h"

#include <algorithm>

namespace sdlplat {

void Fill(SDL_Surface *s, int x, int y, int w, int h, uint32_t rgb) {
    // Callers may pass sizes that have shrunk to nothing, such as Frame's r.w - 2 for a very
    // narrow rectangle.
    if (w <= 0 || h <= 0) return;
    SDL_Rect r = {x, y, w, h};
    SDL_FillRect(s, &r, SDL_MapRGB(s->format, rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
}

void Frame(SDL_Surface *s, const Rect &r, uint32_t outerTL, uint32_t outerBR, uint32_t innerTL,
           uint32_t innerBR) {
    Fill(s, r.x, r.y, r.w, 1, outerTL);
    Fill(s, r.x, r.y, 1, r.h, outerTL);
    // Drawn after the top and left edges, so the top right and bottom left corners take the
    // bottom-right colour. The inner ring follows the same order.
    Fill(s, r.x, r.y + r.h - 1, r.w, 1, outerBR);
    Fill(s, r.x + r.w - 1, r.y, 1, r.h, outerBR);
    Fill(s, r.x + 1, r.y + 1, r.w - 2, 1, innerTL);
    Fill(s, r.x + 1, r.y + 1, 1, r.h - 2, innerTL);
    Fill(s, r.x + 1, r.y + r.h - 2, r.w - 2, 1, innerBR);
    Fill(s, r.x + r.w - 2, r.y + 1, 1, r.h - 2, innerBR);
}

void DottedRect(SDL_Surface *s, const Rect &r, uint32_t rgb) {
    for (int x = r.x; x < r.x + r.w; x += 2) {
        Fill(s, x, r.y, 1, 1, rgb);
        Fill(s, x, r.y + r.h - 1, 1, 1, rgb);
    }
    for (int y = r.y; y < r.y + r.h; y += 2) {
        Fill(s, r.x, y, 1, 1, rgb);
        Fill(s, r.x + r.w - 1, y, 1, 1, rgb);
    }
}

void CheckMark(SDL_Surface *s, int x, int y, uint32_t rgb) {
    for (int row = 0; row < widgets::kCheckMarkSize; ++row)
        for (int col = 0; col < widgets::kCheckMarkSize; ++col)
            if (widgets::kCheckMarkRows[row][col] == '#') Fill(s, x + col, y + row, 1, 1, rgb);
}

void DrawLabel(TextRenderer &font, SDL_Surface *s, int x, int y, const Label &label, uint32_t rgb) {
    font.Draw(s, x, y, label.text, rgb);
    if (label.mnemonicByte >= 0) {
        // Mnemonic positions are bytes, not pixels, so the text before it is measured. For "Exit"
        // with mnemonicByte 1 the line starts after the width of "E" and is as wide as "x".
        int from = x + font.Width(label.text.substr(0, label.mnemonicByte));
        int w = font.Width(label.text.substr(label.mnemonicByte, label.mnemonicBytes));
        Fill(s, from, y + font.Ascent() + 1, std::max(1, w), 1, rgb);
    }
}

}  // namespace sdlplat
