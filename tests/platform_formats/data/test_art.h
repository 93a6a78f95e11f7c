// The pictures of the test bitmaps: make_test_art writes them, the tests
// compare what the readers decode with them.
#ifndef TUMBRAVU_TESTS_PLATFORM_FORMATS_TEST_ART_H
#define TUMBRAVU_TESTS_PLATFORM_FORMATS_TEST_ART_H

#include <cstdint>

namespace test_art {

struct Picture {
    const char *file;
    int bitCount;
    int width;
    int height;
    bool topDown;
    int colours;  // entries of the colour table (0: none)
};

// Odd widths so that every row needs padding; the 8-bit one is stored top-down
// and has a short colour table.
const Picture kPictures[] = {
    {"mono.bmp", 1, 13, 7, false, 2},
    {"deep24.bmp", 24, 5, 3, false, 0},
    {"deep32.bmp", 32, 3, 4, false, 0},
    {"topdown8.bmp", 8, 7, 5, true, 5},
};

// The colour table entry i of a palette picture, 0x00RRGGBB.
inline uint32_t PaletteColour(int i) {
    return 0x102030u * static_cast<uint32_t>(i + 1) ^ (0xF00000u >> (i % 4));
}

// The colour-table index at (x, y), counted from the top left.
inline int PaletteIndex(const Picture &p, int x, int y) {
    return (x * 3 + y * 5 + x * y) % p.colours;
}

// The colour at (x, y) of any picture, 0x00RRGGBB.
inline uint32_t Colour(const Picture &p, int x, int y) {
    if (p.colours > 0) return PaletteColour(PaletteIndex(p, x, y));
    return (static_cast<uint32_t>(x * 40 + 7) << 16) | (static_cast<uint32_t>(y * 60 + 3) << 8) |
           static_cast<uint32_t>((x + y) * 25 + 1);
}

// The 16 x 16 icon: 32-bit with alpha; alpha falls off to the right.
const int kIconSize = 16;
inline uint32_t IconArgb(int x, int y) {
    uint32_t alpha = x < 4 ? 0 : static_cast<uint32_t>(x * 16);
    return (alpha << 24) | (static_cast<uint32_t>(y * 16) << 16) | (0x40u << 8) |
           static_cast<uint32_t>(x * 8);
}

}  // namespace test_art

#endif
