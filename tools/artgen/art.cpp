#include "tools/artgen/art.h"

#include "screen/layout.h"
#include "tools/artgen/glyphs.h"

namespace artgen {

namespace {

// The sixteen colours of the classic 4-bit display, in their usual order.
const uint32_t BLACK = 0x000000, DARK_RED = 0x800000, DARK_GREEN = 0x008000, OLIVE = 0x808000,
               NAVY = 0x000080, PURPLE = 0x800080, TEAL = 0x008080, LIGHT_GREY = 0xC0C0C0,
               GREY = 0x808080, RED = 0xFF0000, GREEN = 0x00FF00, YELLOW = 0xFFFF00,
               BLUE = 0x0000FF, MAGENTA = 0xFF00FF, CYAN = 0x00FFFF, WHITE = 0xFFFFFF;
const uint32_t BASIC16[16] = {BLACK, DARK_RED, DARK_GREEN, OLIVE,  NAVY, PURPLE,  TEAL, LIGHT_GREY,
                              GREY,  RED,      GREEN,      YELLOW, BLUE, MAGENTA, CYAN, WHITE};

// Pastel colours of the 256-colour sheet.
const uint32_t PALE_YELLOW = 0xFFF08C, PINK = 0xFF9EC4, MINT = 0x96F0B4, PALE_CYAN = 0x9CF0F0,
               LAVENDER = 0xA8B4FF, PALE_MAGENTA = 0xF0A0F0, LIME = 0xB4F050, SKY_BLUE = 0x78C8F0,
               AZURE = 0x64B4FF;

const int KINDS = 7;

struct Colours {
    uint32_t outline, corner;             // tile outline and ring; outline's corner pixels
    uint32_t frame[KINDS], shade[KINDS];  // frame / checker shade per kind
    uint32_t shade2[KINDS];               // second shade, alternating by row
    uint32_t lit;                         // bottom and right of the frame (0: as the frame)
    bool hasLit;
    uint32_t flashOutline, flashCorner;
    uint32_t empty;
    uint32_t padLine, arrowA, arrowB, arrowTail, turn;
    uint32_t label, digit;
    uint32_t title[6];
    bool titleEdge;  // pale letters get a grey edge to stand out from white
    uint32_t titleEdgeColour;
};

Colours SchemeColours(Scheme s) {
    Colours c{};
    switch (s) {
        case Scheme::Colour: {
            const uint32_t f[KINDS] = {YELLOW, RED, GREEN, CYAN, BLUE, MAGENTA, DARK_GREEN};
            const uint32_t d[KINDS] = {OLIVE, DARK_RED, DARK_GREEN, TEAL, NAVY, PURPLE, GREY};
            for (int k = 0; k < KINDS; ++k) c.frame[k] = f[k], c.shade[k] = c.shade2[k] = d[k];
            c.outline = c.corner = BLACK;
            c.flashOutline = c.flashCorner = BLACK;
            c.empty = BLACK;
            c.padLine = NAVY;
            c.arrowA = DARK_RED, c.arrowB = PURPLE, c.arrowTail = TEAL, c.turn = DARK_RED;
            c.label = DARK_RED, c.digit = DARK_RED;
            const uint32_t t[6] = {DARK_RED, PURPLE, OLIVE, NAVY, TEAL, DARK_GREEN};
            for (int i = 0; i < 6; ++i) c.title[i] = t[i];
            break;
        }
        case Scheme::Mono:
            for (int k = 0; k < KINDS; ++k)
                c.frame[k] = LIGHT_GREY, c.shade[k] = c.shade2[k] = BLACK;
            c.lit = WHITE, c.hasLit = true;
            c.outline = c.corner = BLACK;
            c.flashOutline = c.flashCorner = BLACK;
            c.empty = LIGHT_GREY;
            c.padLine = BLACK;
            c.arrowA = LIGHT_GREY, c.arrowB = BLACK, c.arrowTail = GREY, c.turn = GREY;
            c.label = GREY, c.digit = BLACK;
            for (int i = 0; i < 6; ++i) c.title[i] = BLACK;
            break;
        case Scheme::Pastel: {
            const uint32_t f[KINDS] = {PALE_YELLOW, PINK,         MINT, PALE_CYAN,
                                       LAVENDER,    PALE_MAGENTA, LIME};
            const uint32_t d[KINDS] = {OLIVE, DARK_RED, DARK_GREEN, TEAL, NAVY, PURPLE, DARK_GREEN};
            for (int k = 0; k < KINDS; ++k) c.frame[k] = f[k], c.shade[k] = c.shade2[k] = d[k];
            c.shade2[3] = CYAN;
            c.outline = LIGHT_GREY, c.corner = TEAL;
            c.flashOutline = c.flashCorner = LIGHT_GREY;
            c.empty = TEAL;
            c.padLine = NAVY;
            c.arrowA = PINK, c.arrowB = PALE_MAGENTA, c.arrowTail = SKY_BLUE, c.turn = PINK;
            c.label = DARK_RED, c.digit = DARK_RED;
            const uint32_t t[6] = {PINK, PALE_MAGENTA, LIME, AZURE, PALE_CYAN, MINT};
            for (int i = 0; i < 6; ++i) c.title[i] = t[i];
            c.titleEdge = true, c.titleEdgeColour = GREY;
            break;
        }
    }
    return c;
}

struct TileLook {
    uint8_t outline, corner, frame, lit, centreA, centreB, centreB2;
};

// A framed square: outline, a two-pixel frame cut at the corners by
// diagonals, an inner ring and a checkered 6 x 6 centre.
void DrawTile(Canvas &cv, int ox, int oy, const TileLook &t) {
    const int n = TILE_SIZE;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const int l = x, r = n - 1 - x, u = y, d = n - 1 - y;
            int ring = l;
            if (r < ring) ring = r;
            if (u < ring) ring = u;
            if (d < ring) ring = d;
            uint8_t c;
            if (ring == 0) {
                c = ((l == 0 || r == 0) && (u == 0 || d == 0)) ? t.corner : t.outline;
            } else if (ring <= 2) {
                const bool diagonal = (x == y) || (x == n - 1 - y);
                if (diagonal) {
                    c = t.outline;
                } else {
                    c = (d == ring || r == ring) ? t.lit : t.frame;
                }
            } else if (ring == 3) {
                c = t.outline;
            } else {
                if ((x + y) % 2 == 0) {
                    c = t.centreA;
                } else {
                    c = (y % 2 == 0) ? t.centreB : t.centreB2;
                }
            }
            cv.Set(ox + x, oy + y, c);
        }
    }
}

struct PadInk {
    uint8_t line, a, b, tail, turn, white;
};

// The left arrow of the pad's left button; the right arrow is its mirror.
// Pad-local coordinates; the upper half in tone a, the lower in tone b.
void LeftArrow(Canvas &cv, int px, int py, const PadInk &ink, bool mirror) {
    auto put = [&](int x, int y, uint8_t c) { cv.Set(px + (mirror ? 89 - x : x), py + y, c); };
    const int mid = 44;  // rows up to mid in tone a, below in tone b
    // Head: tip at x 3, full height at x 15.
    for (int x = 3; x <= 15; ++x) {
        const int e = 1 + (x - 3) * 11 / 12;
        for (int y = mid + 1 - e; y <= mid + e; ++y) put(x, y, y <= mid ? ink.a : ink.b);
    }
    // Shaft.
    for (int x = 16; x <= 24; ++x) {
        for (int y = mid - 3; y <= mid + 4; ++y) put(x, y, y <= mid ? ink.a : ink.b);
    }
    // Tail dot, touching the middle column's line.
    for (int x = 25; x <= 29; ++x) {
        for (int y = mid - 2; y <= mid + 3; ++y) {
            const bool corner = (x == 25 || x == 29) && (y == mid - 2 || y == mid + 3);
            if (!corner) put(x, y, ink.tail);
        }
    }
}

void DownArrow(Canvas &cv, int px, int py, const PadInk &ink) {
    const int mid = 44;  // columns up to mid in tone a, right of it in tone b
    // Tail dot touching the line at row 60.
    for (int y = 61; y <= 65; ++y) {
        for (int x = mid - 2; x <= mid + 3; ++x) {
            const bool corner = (x == mid - 2 || x == mid + 3) && (y == 61 || y == 65);
            if (!corner) cv.Set(px + x, py + y, ink.tail);
        }
    }
    for (int y = 66; y <= 74; ++y) {
        for (int x = mid - 3; x <= mid + 4; ++x) cv.Set(px + x, py + y, x <= mid ? ink.a : ink.b);
    }
    for (int y = 75; y <= 86; ++y) {
        const int e = 1 + (86 - y) * 10 / 11;  // tip at row 86
        for (int x = mid + 1 - e; x <= mid + e; ++x)
            cv.Set(px + x, py + y, x <= mid ? ink.a : ink.b);
    }
}

// An open ring turning clockwise, its head on the right pointing down.
void TurnSymbol(Canvas &cv, int px, int py, const PadInk &ink) {
    // Centre at (43.5, 29.5); distances in half pixels. The bounds sit half
    // a pixel off the radii so the ring has no lone pixels at its extremes.
    const int cx2 = 87, cy2 = 59;
    const int outer = 2 * 11 + 1, inner = 2 * 7 - 1;
    for (int y = 1; y < 60; ++y) {
        for (int x = 31; x < 59; ++x) {
            const int dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
            const int r = dx * dx + dy * dy;
            if (r >= outer * outer || r < inner * inner) continue;
            // The gap: the sector below the right-hand horizontal, where the
            // head points into.
            if (dx > 0 && dy > 0 && dy * 10 < dx * 24) continue;
            cv.Set(px + x, py + y, ink.turn);
        }
    }
    // The head: a triangle under the ring's right end (stroke x 50 to 54).
    const int middle = 52, top = 30;
    for (int y = top; y <= top + 5; ++y) {
        const int e = 5 - (y - top);
        for (int x = middle - e; x <= middle + e; ++x) cv.Set(px + x, py + y, ink.turn);
    }
}

void DrawPad(Canvas &cv, int px, int py, const PadInk &ink) {
    const int n = PAD_SIZE;
    cv.Fill(px, py, px + n, py + n, ink.white);
    for (int i = 0; i < n; ++i) {
        cv.Set(px + i, py, ink.line);
        cv.Set(px + i, py + n - 1, ink.line);
        cv.Set(px, py + i, ink.line);
        cv.Set(px + n - 1, py + i, ink.line);
        cv.Set(px + 30, py + i, ink.line);
        cv.Set(px + 59, py + i, ink.line);
    }
    for (int x = 30; x <= 59; ++x) cv.Set(px + x, py + 60, ink.line);
    LeftArrow(cv, px, py, ink, false);
    LeftArrow(cv, px, py, ink, true);
    TurnSymbol(cv, px, py, ink);
    DownArrow(cv, px, py, ink);
}

void DrawDigits(Canvas &cv, uint8_t ink) {
    for (int d = 0; d < 10; ++d) {
        const int x0 = DIGIT_WIDTH * d, y0 = SHEET_DIGIT_Y;
        for (int x = 0; x < DIGIT_WIDTH; ++x) {
            cv.Set(x0 + x, y0, ink);
            cv.Set(x0 + x, y0 + DIGIT_HEIGHT - 1, ink);
        }
        for (int y = 0; y < DIGIT_HEIGHT; ++y) {
            cv.Set(x0, y0 + y, ink);
            cv.Set(x0 + DIGIT_WIDTH - 1, y0 + y, ink);
        }
        cv.Art(x0 + 3, y0 + 3, DigitGlyph(d), DIGIT_GLYPH_HEIGHT, ink);
    }
}

void DrawTitle(Canvas &cv, const Colours &c, Palette &pal) {
    Mask letters[TITLE_LETTERS] = {Mask(1, 1), Mask(1, 1), Mask(1, 1),
                                   Mask(1, 1), Mask(1, 1), Mask(1, 1)};
    Mask *ptrs[TITLE_LETTERS];
    for (int i = 0; i < TITLE_LETTERS; ++i) ptrs[i] = &letters[i];
    BuildTitleLetters(TITLE_WIDTH, TITLE_HEIGHT, ptrs);
    for (int i = 0; i < TITLE_LETTERS; ++i) {
        if (c.titleEdge) {
            const uint8_t edge = pal.Index(c.titleEdgeColour);
            for (int y = 0; y < TITLE_HEIGHT; ++y) {
                for (int x = 0; x < TITLE_WIDTH; ++x) {
                    const Mask &m = letters[i];
                    if (!m.Get(x, y) && (m.Get(x - 1, y) || m.Get(x + 1, y) || m.Get(x, y - 1) ||
                                         m.Get(x, y + 1))) {
                        cv.Set(SHEET_TITLE_X + x, SHEET_TITLE_Y + y, edge);
                    }
                }
            }
        }
        letters[i].Paint(cv, SHEET_TITLE_X, SHEET_TITLE_Y, pal.Index(c.title[i]));
    }
}

}  // namespace

Canvas DrawSheet(Scheme scheme, Palette *palette) {
    Palette &pal = *palette;
    pal.rgb.assign(BASIC16, BASIC16 + 16);
    const Colours c = SchemeColours(scheme);
    const int width = scheme == Scheme::Mono ? 130 : 141;
    Canvas cv(width, 197, pal.Index(WHITE));

    for (int k = 0; k < KINDS; ++k) {
        TileLook t;
        t.outline = pal.Index(c.outline);
        t.corner = pal.Index(c.corner);
        t.frame = pal.Index(c.frame[k]);
        t.lit = c.hasLit ? pal.Index(c.lit) : t.frame;
        t.centreA = t.frame;
        t.centreB = pal.Index(c.shade[k]);
        t.centreB2 = pal.Index(c.shade2[k]);
        DrawTile(cv, TILE_SIZE * k, SHEET_TILE_Y, t);
    }
    TileLook flash;
    flash.outline = pal.Index(c.flashOutline);
    flash.corner = pal.Index(c.flashCorner);
    flash.frame = flash.lit = flash.centreA = flash.centreB = flash.centreB2 = pal.Index(WHITE);
    DrawTile(cv, SHEET_FLASH_X, SHEET_TILE_Y, flash);
    cv.Fill(SHEET_EMPTY_X, SHEET_TILE_Y, SHEET_EMPTY_X + TILE_SIZE, SHEET_TILE_Y + TILE_SIZE,
            pal.Index(c.empty));
    cv.Fill(SHEET_PREVIEW_X, SHEET_PREVIEW_Y, SHEET_PREVIEW_X + TILE_SIZE,
            SHEET_PREVIEW_Y + TILE_SIZE, pal.Index(WHITE));

    PadInk ink;
    ink.line = pal.Index(c.padLine);
    ink.a = pal.Index(c.arrowA);
    ink.b = pal.Index(c.arrowB);
    ink.tail = pal.Index(c.arrowTail);
    ink.turn = pal.Index(c.turn);
    ink.white = pal.Index(WHITE);
    DrawPad(cv, SHEET_PAD_X, SHEET_PAD_Y, ink);

    DrawScoreWord(cv, SHEET_LABEL_X, SHEET_LABEL_Y, pal.Index(c.label));
    DrawDigits(cv, pal.Index(c.digit));
    DrawTitle(cv, c, pal);
    return cv;
}

Palette IconPalette() {
    Palette p;
    p.rgb.assign(BASIC16, BASIC16 + 16);
    return p;
}

void DrawIcon(int size, Canvas *colour, Mask *transparent) {
    Palette p = IconPalette();
    *colour = Canvas(size, size, p.Index(BLACK));
    *transparent = Mask(size, size);
    transparent->Rect(0, 0, size, size);
    // Cells share their outlines: step pixels apart, step + line wide. The
    // line and the shadow grow with the size, so that every size is drawn
    // sharp at its own pixels rather than scaled from another.
    const int step = size / 4;
    const int line = size >= 64 ? size / 32 : 1;
    const int w = 2 * step + line, h = 3 * step + line;
    const int x0 = (size - w) / 2, y0 = (size - h) / 2;
    const int cells[4][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 2}};
    for (const auto &cell : cells) {
        const int cx = x0 + cell[0] * step, cy = y0 + cell[1] * step;
        for (int y = 0; y < step + line; ++y) {
            for (int x = 0; x < step + line; ++x) {
                const bool edge = x < line || y < line || x >= step || y >= step;
                // A thin olive shadow along the inner bottom and right of each
                // big cell gives it depth; the 16-pixel cells stay flat.
                const bool shadow = size >= 32 && !edge && (x >= step - line || y >= step - line);
                const uint8_t c = edge ? p.Index(BLACK) : shadow ? p.Index(OLIVE) : p.Index(YELLOW);
                colour->Set(cx + x, cy + y, c);
                transparent->Put(cx + x, cy + y, false);
            }
        }
    }
}

}  // namespace artgen
