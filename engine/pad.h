// The control pad beside the well: where it stands and which part of it does
// what. The click rule needs the regions, the drawing takes the place from here.
#ifndef TUMBRAVU_ENGINE_PAD_H
#define TUMBRAVU_ENGINE_PAD_H

#include <stdint.h>

// The pad's top-left corner in the client area and its side.
const int32_t PAD_X = 145;
const int32_t PAD_Y = 175;
const int32_t PAD_SIZE = 90;

// Hit regions: [first, second) in client coordinates.
const int32_t PAD_LEFT_X0 = PAD_X;              // 145
const int32_t PAD_LEFT_X1 = PAD_X + 30;         // 175
const int32_t PAD_MIDDLE_X1 = PAD_X + 60;       // 205
const int32_t PAD_RIGHT_X1 = PAD_X + PAD_SIZE;  // 235
const int32_t PAD_TOP_Y = PAD_Y;                // 175
const int32_t PAD_SPLIT_Y = PAD_Y + 60;         // 235: turn above, drop below
const int32_t PAD_BOTTOM_Y = PAD_Y + PAD_SIZE;  // 265

#endif
