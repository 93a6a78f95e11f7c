// Where things are: regions of the sprite sheets and places in the client
// area. The control pad's place and regions belong to its rules (engine/pad.h).
#ifndef TUMBRAVU_SCREEN_LAYOUT_H
#define TUMBRAVU_SCREEN_LAYOUT_H

#include <stdint.h>

#include "engine/pad.h"

// Sprite sheet regions (source coordinates).
const int32_t TILE_SIZE = 14;
const int32_t SHEET_FLASH_X = 98;  // 14 x CELL_FLASH
const int32_t SHEET_EMPTY_X = 112;
const int32_t SHEET_TILE_Y = 0;
const int32_t SHEET_PREVIEW_X = 0;
const int32_t SHEET_PREVIEW_Y = 14;
const int32_t SHEET_PAD_X = 0;
const int32_t SHEET_PAD_Y = 28;  // PAD_SIZE square
const int32_t SHEET_LABEL_X = 1;
const int32_t SHEET_LABEL_Y = 119;
const int32_t LABEL_WIDTH = 51;
const int32_t LABEL_HEIGHT = 19;
const int32_t SHEET_DIGIT_Y = 139;
const int32_t DIGIT_WIDTH = 13;
const int32_t DIGIT_HEIGHT = 17;
const int32_t SHEET_TITLE_X = 1;
const int32_t SHEET_TITLE_Y = 157;
const int32_t TITLE_WIDTH = 94;
const int32_t TITLE_HEIGHT = 39;

// Client-area layout.
const int32_t WELL_X = 3;
const int32_t WELL_Y = 2;
const int32_t TITLE_X = 145;
const int32_t TITLE_Y = 15;
const int32_t PREVIEW_X = 166;
const int32_t PREVIEW_Y = 61;
const int32_t PREVIEW_COLUMNS = 3;
const int32_t PREVIEW_ROWS = 5;
const int32_t PREVIEW_PIVOT_X = 180;
const int32_t PREVIEW_PIVOT_Y = 89;
const int32_t LABEL_X = 145;
const int32_t LABEL_Y = 135;
const int32_t DIGITS_X = 170;
const int32_t DIGITS_Y = 155;
const int32_t DIGIT_STEP = 12;  // boxes overlap by one column
const int32_t SCORE_DIGITS = 5;

// The client area that shows all content.
const int32_t CLIENT_WIDTH = 239;
const int32_t CLIENT_HEIGHT = 268;

#endif
