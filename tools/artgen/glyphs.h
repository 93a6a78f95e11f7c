// The lettering of the sheets: the thin digits, the word "Score" and the
// title, all designed here as pixel art or built from strokes.
#ifndef TUMBRAVU_ARTGEN_GLYPHS_H
#define TUMBRAVU_ARTGEN_GLYPHS_H

#include "tools/artgen/canvas.h"

namespace artgen {

const int DIGIT_GLYPH_WIDTH = 7;
const int DIGIT_GLYPH_HEIGHT = 11;
// Rows of the digit d, '#' for ink.
const char *const *DigitGlyph(int d);

// Draws "Score" with its top-left at (x, y) in a 51 x 19 box.
void DrawScoreWord(Canvas &canvas, int x, int y, uint8_t ink);

// The six title letters as masks of the full title box (w x h), one per
// letter, in reading order.
const int TITLE_LETTERS = 6;
void BuildTitleLetters(int w, int h, Mask *letters[TITLE_LETTERS]);

}  // namespace artgen

#endif
