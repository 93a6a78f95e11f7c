// The classic Windows look that the menu bar and the modal windows share:
// its colours, its 3-D frames and its underlined mnemonics, drawn at 1x.
#ifndef TUMBRAVU_PLATFORM_SDL_CLASSIC_LOOK_H
#define TUMBRAVU_PLATFORM_SDL_CLASSIC_LOOK_H

#include <SDL.h>
#include <cstdint>

#include "platform/sdl/menu_logic.h"
#include "platform/sdl/text.h"

namespace sdlplat {

const uint32_t kFace = 0xC0C0C0;
const uint32_t kShadow = 0x808080;
const uint32_t kLight = 0xFFFFFF;
const uint32_t kDark = 0x000000;
const uint32_t kText = 0x000000;
const uint32_t kHighlight = 0x000080;
const uint32_t kHighlightText = 0xFFFFFF;
const uint32_t kWindow = 0xFFFFFF;

void Fill(SDL_Surface *s, int x, int y, int w, int h, uint32_t rgb);

// A two-pixel 3-D frame: the outer ring, then the inner one.
void Frame(SDL_Surface *s, const Rect &r, uint32_t outerTL, uint32_t outerBR, uint32_t innerTL,
           uint32_t innerBR);

// The focus rectangle: every other pixel.
void DottedRect(SDL_Surface *s, const Rect &r, uint32_t rgb);

// The check mark of a menu item, 7 x 7.
void CheckMark(SDL_Surface *s, int x, int y, uint32_t rgb);

// A menu title or button text with its mnemonic underlined.
void DrawLabel(TextRenderer &font, SDL_Surface *s, int x, int y, const Label &label, uint32_t rgb);

}  // namespace sdlplat

#endif
