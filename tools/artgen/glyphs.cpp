#include "glyphs.h"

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
    "...#####.##", ".###...####", "###.....###", "###......##", "####......#",
    ".######....", "..########.", "....#######", "........###", "#.......###",
    "##.......##", "###......##", "####....###", "##.######..", "#..#####...",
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
const int ASC = 4;
const int XH = 15;
const int BASE = 34;
const int STEM = 4;

int LetterT(const Pen &p) {
    p.Rect(0, ASC, 15, ASC + 4);     // bar
    p.Rect(0, ASC, 2, ASC + 8);      // left beak
    p.Rect(13, ASC, 15, ASC + 8);    // right beak
    p.Rect(2, ASC + 4, 3, ASC + 6);  // beak brackets
    p.Rect(12, ASC + 4, 13, ASC + 6);
    p.Rect(6, ASC, 6 + STEM - 1, BASE);  // stem, slightly narrower than 4 to centre
    p.Rect(5, ASC, 10, BASE);
    p.Rect(2, BASE - 2, 13, BASE);      // foot serif
    p.Rect(4, BASE - 3, 11, BASE - 2);  // bracket
    return 15;
}

int LetterU(const Pen &p) {
    p.Rect(2, XH, 6, BASE - 7);     // left stem
    p.Rect(0, XH, 6, XH + 2);       // its serif
    p.Rect(9, XH, 13, BASE);        // right stem
    p.Rect(7, XH, 13, XH + 2);      // its serif
    p.Rect(9, BASE - 2, 15, BASE);  // foot serif
    p.Ring(2, BASE - 14, 13, BASE, 6, BASE - 10, 9, BASE - 3, 0, BASE - 7, 13, BASE);
    return 15;
}

int LetterM(const Pen &p) {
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
    return 21;
}

int LetterB(const Pen &p) {
    p.Rect(2, ASC, 6, BASE);     // stem
    p.Rect(0, ASC, 6, ASC + 2);  // head serif
    p.Ring(2, XH, 14, BASE, 6, XH + 3, 10, BASE - 3, 6, XH, 14, BASE);
    p.Rect(0, BASE - 2, 6, BASE);  // foot
    return 14;
}

int LetterR(const Pen &p) {
    p.Rect(2, XH, 6, BASE);        // stem
    p.Rect(0, XH, 6, XH + 2);      // head serif
    p.Rect(0, BASE - 2, 9, BASE);  // foot serif
    p.Rect(6, XH + 1, 8, XH + 5);  // shoulder
    p.Ball(7, XH, 12, XH + 5);     // ball terminal
    return 12;
}

int LetterA(const Pen &p) {
    p.Rect(9, XH + 4, 13, BASE);    // stem
    p.Rect(9, BASE - 2, 15, BASE);  // tail
    // Shoulder arch from the ball terminal over to the stem.
    p.Ring(1, XH, 13, XH + 11, 4, XH + 3, 9, XH + 9, 3, XH, 13, XH + 5);
    p.Ball(1, XH + 1, 5, XH + 6);
    // Bowl leaning on the stem.
    p.Ring(0, XH + 8, 12, BASE, 4, XH + 11, 9, BASE - 3, 0, XH + 8, 10, BASE);
    return 15;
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
    int (*const build[TITLE_LETTERS])(const Pen &) = {LetterT, LetterU, LetterM,
                                                      LetterB, LetterR, LetterA};
    int x = 1;
    for (int i = 0; i < TITLE_LETTERS; ++i) {
        *letters[i] = Mask(w, h);
        x += build[i](Pen{letters[i], x}) + 1;
    }
}

}  // namespace artgen
