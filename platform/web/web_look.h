// The frame a window in the page draws around itself (it has no system
// frame), and the small drawing steps the window and its boxes share.
#ifndef TUMBRAVU_PLATFORM_WEB_WEB_LOOK_H
#define TUMBRAVU_PLATFORM_WEB_WEB_LOOK_H

#include <cstdint>

#include "platform/widgets/menu_logic.h"

namespace webplat {

const uint32_t kCaptionActive = 0x000080;
const uint32_t kCaptionInactive = 0x808080;
const uint32_t kCaptionText = 0xFFFFFF;
const uint32_t kCaptionTextInactive = 0xC0C0C0;

const int kBorder = 3;
const int kCaption = 18;
const int kIcon = 16;

// A two-pixel bevel: the outer ring's top-left and bottom-right colours,
// then the inner ring's.
void Frame(const widgets::Rect &r, uint32_t outerTL, uint32_t outerBR, uint32_t innerTL,
           uint32_t innerBR);
// A small picture given as rows of '#' and '.'.
void Glyph(const char *const *rows, int count, int x, int y, uint32_t rgb);
// The close box of a window whose frame is `outer`, and its cross.
widgets::Rect CloseBox(const widgets::Rect &outer);
void DrawCloseBox(const widgets::Rect &outer);
// Text widths in the page's UI font.
widgets::MeasureFn Measure();

}  // namespace webplat

#endif
