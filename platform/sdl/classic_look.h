// The classic Windows look that the menu bar and the modal windows share:
// its colours, its 3-D frames and its underlined mnemonics, drawn at 1x.
#ifndef TUMBRAVU_PLATFORM_SDL_CLASSIC_LOOK_H
#define TUMBRAVU_PLATFORM_SDL_CLASSIC_LOOK_H

#include <SDL.h>
#include <cstdint>

#include "platform/sdl/text.h"
#include "platform/widgets/look.h"
#include "platform/widgets/menu_logic.h"

namespace sdlplat {

using widgets::kDark;
using widgets::kFace;
using widgets::kHighlight;
using widgets::kHighlightText;
using widgets::kLight;
using widgets::kShadow;
using widgets::kText;
using widgets::kWindow;
using widgets::Label;
using widgets::Rect;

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
