#include "tools/artgen/glyphs.h"

namespace artgen {

namespace {

// Thin digits, one-pixel lines in a 7 x 11 cell.
const char *const DIGITS[10][DIGIT_GLYPH_HEIGHT] = {
    {".#####.", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#",
     "#.....#", "#.....#", ".#####."},
    {"...#...", "..##...", ".#.#...", "...#...", "...#...", "...#...", "...#...", "...#...",
     "...#...", "...#...", ".#####."},
    {".#####.", "#.....#", "......#", "......#", ".....#.", "....#..", "...#...", "..#....",
     ".#.....", "#......", "#######"},
    {".#####.", "#.....#", "......#", "......#", "......#", "..####.", "......#", "......#",
     "......#", "#.....#", ".#####."},
    {".....#.", "....##.", "...#.#.", "..#..#.", ".#...#.", "#....#.", "#######", ".....#.",
     ".....#.", ".....#.", ".....#."},
    {"#######", "#......", "#......", "#......", "######.", "......#", "......#", "......#",
     "......#", "#.....#", ".#####."},
    {"..####.", ".#.....", "#......", "#......", "######.", "#.....#", "#.....#", "#.....#",
     "#.....#", "#.....#", ".#####."},
    {"#######", "......#", "......#", ".....#.", ".....#.", "....#..", "....#..", "...#...",
     "...#...", "...#...", "...#..."},
    {".#####.", "#.....#", "#.....#", "#.....#", "#.....#", ".#####.", "#.....#", "#.....#",
     "#.....#", "#.....#", ".#####."},
    {".#####.", "#.....#", "#.....#", "#.....#", "#.....#", ".######", "......#", "......#",
     "......#", ".....#.", ".####.."},
};

// "Score": bold letters with bracketed serifs, cap height 15, x-height 10.
const char *const SCORE_S[15] = {
    "...#####.##", ".###...####", "###.....###", "###......##", "####.......",
    "######.....", ".#######...", "...#######.", ".....######", ".......####",
    "........###", "##......###", "###.....##.", "####...###.", "##.#####...",
};
const char *const SCORE_C[10] = {
    "..######.", ".###..###", "###....##", "###......", "###......",
    "###......", "###......", "####...##", ".#######.", "..#####..",
};
const char *const SCORE_O[10] = {
    "..#####..", ".###.###.", "###...###", "###...###", "###...###",
    "###...###", "###...###", "###...###", ".###.###.", "..#####..",
};
const char *const SCORE_R[10] = {
    "####.###", ".####.##", ".####...", ".###....", ".###....",
    ".###....", ".###....", ".###....", ".###....", "######..",
};
const char *const SCORE_E[10] = {
    "..#####..", ".###.###.", "###...###", "#########", "###......",
    "###......", "###.....#", "####...##", ".#######.", "..#####..",
};

// Stroke parts of the title letters. All lengths are in pixels of the
// title box; a letter is built at a horizontal offset.
struct Pen {
    Mask *m;
    int ox;
    void Rect(int x0, int y0, int x1, int y1) const { m->Rect(ox + x0, y0, ox + x1, y1); }
    // A ring: the outer ellipse minus the inner one, both given by their
    // pixel extents [x0, x1) x [y0, y1), kept only inside the clip box.
    void Ring(int ox0, int oy0, int ox1, int oy1, int ix0, int iy0, int ix1, int iy1, int cx0,
              int cy0, int cx1, int cy1) const {
        Mask outer(m->width, m->height), inner(m->width, m->height);
        outer.Ellipse(2 * ox + ox0 + ox1, oy0 + oy1, ox1 - ox0, oy1 - oy0);
        inner.Ellipse(2 * ox + ix0 + ix1, iy0 + iy1, ix1 - ix0, iy1 - iy0);
        for (int y = cy0; y < cy1; ++y) {
            for (int x = ox + cx0; x < ox + cx1; ++x) {
                if (outer.Get(x, y) && !inner.Get(x, y)) m->Put(x, y);
            }
        }
    }
    void Ball(int x0, int y0, int x1, int y1) const {
        Mask b(m->width, m->height);
        b.Ellipse(2 * ox + x0 + x1, y0 + y1, x1 - x0, y1 - y0);
        for (size_t i = 0; i < b.on.size(); ++i) {
            if (b.on[i]) m->on[i] = 1;
        }
    }
};

// Title metrics: ascender top, x-height top, baseline (first row below ink).
const int ASC = 3;
const int XH = 14;
const int BASE = 35;

void LetterT(const Pen &p) {
    p.Rect(0, ASC, 14, ASC + 4);  // bar
    p.Rect(0, ASC, 2, ASC + 8);   // beaks
    p.Rect(12, ASC, 14, ASC + 8);
    p.Rect(2, ASC + 4, 3, ASC + 6);  // their brackets
    p.Rect(11, ASC + 4, 12, ASC + 6);
    p.Rect(5, ASC, 9, BASE);            // stem
    p.Rect(2, BASE - 2, 12, BASE);      // foot serif
    p.Rect(4, BASE - 3, 10, BASE - 2);  // its bracket
}

void LetterU(const Pen &p) {
    p.Rect(2, XH, 6, BASE - 7);     // left stem
    p.Rect(0, XH, 6, XH + 2);       // its serif
    p.Rect(9, XH, 13, BASE);        // right stem
    p.Rect(7, XH, 13, XH + 2);      // its serif
    p.Rect(9, BASE - 2, 14, BASE);  // foot serif
    p.Ring(2, BASE - 14, 13, BASE, 6, BASE - 10, 9, BASE - 3, 0, BASE - 7, 13, BASE);
}

void LetterM(const Pen &p) {
    const int top = XH + 6;
    p.Rect(2, XH, 6, BASE);  // stems
    p.Rect(9, top, 13, BASE);
    p.Rect(16, top, 20, BASE);
    p.Rect(0, XH, 6, XH + 2);  // head serif
    p.Ring(2, XH, 13, XH + 13, 6, XH + 3, 9, XH + 10, 0, XH, 13, top);
    p.Ring(9, XH, 20, XH + 13, 13, XH + 3, 16, XH + 10, 7, XH, 20, top);
    p.Rect(1, BASE - 2, 7, BASE);  // foot serifs
    p.Rect(8, BASE - 2, 14, BASE);
    p.Rect(15, BASE - 2, 21, BASE);
}

void LetterB(const Pen &p) {
    p.Rect(2, ASC, 6, BASE);     // stem
    p.Rect(0, ASC, 6, ASC + 2);  // head serif
    p.Ring(2, XH, 14, BASE, 6, XH + 3, 10, BASE - 3, 6, XH, 14, BASE);
    p.Rect(0, BASE - 2, 6, BASE);  // foot
}

void LetterR(const Pen &p) {
    p.Rect(2, XH, 6, BASE);        // stem
    p.Rect(0, XH, 6, XH + 2);      // head serif
    p.Rect(0, BASE - 2, 9, BASE);  // foot serif
    p.Rect(6, XH + 1, 8, XH + 5);  // shoulder
    p.Ball(6, XH, 11, XH + 5);     // ball terminal
}

void LetterA(const Pen &p) {
    p.Rect(9, XH + 4, 13, BASE);    // stem
    p.Rect(9, BASE - 2, 14, BASE);  // tail
    // Shoulder arch from the ball terminal over to the stem.
    p.Ring(1, XH, 13, XH + 11, 4, XH + 3, 9, XH + 9, 3, XH, 13, XH + 5);
    p.Ball(1, XH + 1, 5, XH + 6);
    // Bowl leaning on the stem.
    p.Ring(0, XH + 8, 12, BASE, 4, XH + 11, 9, BASE - 3, 0, XH + 8, 10, BASE);
}

// True when some ink of `a` lies within two pixels (diagonals included) of
// ink of `b` shifted right by dx.
bool Crowded(const Mask &a, const Mask &b, int dx) {
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            if (!b.Get(x, y)) continue;
            for (int j = -2; j <= 2; ++j) {
                for (int i = -2; i <= 2; ++i) {
                    if (a.Get(x + dx + i, y + j)) return true;
                }
            }
        }
    }
    return false;
}

}  // namespace

const char *const *DigitGlyph(int d) {
    return DIGITS[d];
}

void DrawScoreWord(Canvas &canvas, int x, int y, uint8_t ink) {
    const int capTop = y + 2;
    const int xTop = capTop + 5;
    canvas.Art(x + 1, capTop, SCORE_S, 15, ink);
    canvas.Art(x + 13, xTop, SCORE_C, 10, ink);
    canvas.Art(x + 23, xTop, SCORE_O, 10, ink);
    canvas.Art(x + 33, xTop, SCORE_R, 10, ink);
    canvas.Art(x + 41, xTop, SCORE_E, 10, ink);
}

void BuildTitleLetters(int w, int h, Mask *letters[TITLE_LETTERS]) {
    void (*const build[TITLE_LETTERS])(const Pen &) = {LetterT, LetterU, LetterM,
                                                       LetterB, LetterR, LetterA};
    // Each letter is drawn at the left of a scratch mask, then set as close
    // to the word so far as leaves two clear pixels (a kerned T-u included).
    const int scratchWidth = 32;
    Mask word(w + scratchWidth, h);
    int origins[TITLE_LETTERS];
    int right = 0;
    for (int i = 0; i < TITLE_LETTERS; ++i) {
        Mask glyph(scratchWidth, h);
        build[i](Pen{&glyph, 0});
        int x = i == 0 ? 0 : origins[i - 1] + 1;
        while (i > 0 && Crowded(word, glyph, x)) ++x;
        origins[i] = x;
        for (int y = 0; y < h; ++y) {
            for (int gx = 0; gx < scratchWidth; ++gx) {
                if (glyph.Get(gx, y)) {
                    word.Put(x + gx, y);
                    if (x + gx + 1 > right) right = x + gx + 1;
                }
            }
        }
    }
    // Centre the word in the box.
    const int shift = (w - right) / 2;
    for (int i = 0; i < TITLE_LETTERS; ++i) {
        *letters[i] = Mask(w, h);
        build[i](Pen{letters[i], origins[i] + shift});
    }
}

}  // namespace artgen
