// The committed art and sounds: they are what the generator makes, and they
// have the formats, regions and looks the game relies on.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <unistd.h>

#include "screen/layout.h"
#include "tests/res/readers.h"

using namespace restest;

namespace {

// Written as 0x00RRGGBB, the form in which the readers store palette entries, so the two compare
// directly.
const uint32_t WHITE = 0xFFFFFF, BLACK = 0x000000, LIGHT_GREY = 0xC0C0C0, GREY = 0x808080,
               TEAL = 0x008080, NAVY = 0x000080, DARK_RED = 0x800000, PURPLE = 0x800080,
               YELLOW = 0xFFFF00, OLIVE = 0x808000;

// Every name here must exist both in the committed folder and in the generator's output. A new
// resource has to be added to this list to be compared.
const char *const FILES[] = {
    "sheet_mono.bmp", "sheet_colour.bmp", "sheet_pastel.bmp", "icon_large.ico", "icon_small.ico",
    "background.wav", "game_over.wav",    "icon_16.png",      "icon_32.png",    "icon_48.png",
    "icon_64.png",    "icon_128.png",     "icon_256.png"};

// A failed read marks the test as failed but does not stop it, and the caller gets an empty
// buffer.
Bytes Load(const std::string &name) {
    Bytes b;
    EXPECT_TRUE(ReadWholeFile(std::string(RES_DIR) + "/" + name, &b)) << name;
    return b;
}

Indexed LoadSheet(const std::string &name) {
    Indexed img;
    std::string why;
    EXPECT_TRUE(ReadBmp(Load(name), &img, &why)) << name << ": " << why;
    return img;
}

TEST(Generator, RegeneratesTheCommittedFilesExactly) {
    // An array and not a pointer to a literal, because mkdtemp writes the real name over the X's.
    char dir[] = "/tmp/tumbravu-art-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string command = std::string("\"") + ARTGEN_PATH + "\" " + dir;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char *name : FILES) {
        Bytes fresh, committed;
        ASSERT_TRUE(ReadWholeFile(std::string(dir) + "/" + name, &fresh)) << name;
        ASSERT_TRUE(ReadWholeFile(std::string(RES_DIR) + "/" + name, &committed)) << name;
        EXPECT_TRUE(fresh == committed) << name << " differs from what artgen makes now";
        // Each file is removed once compared, since rmdir below only takes an empty folder.
        std::remove((std::string(dir) + "/" + name).c_str());
    }
    rmdir(dir);
}

TEST(Generator, RefusesAFolderItCannotWrite) {
    const std::string command =
        std::string("\"") + ARTGEN_PATH + "\" /nonexistent/folder 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
}

// Connected areas (4-neighbours) of the pixels that `member` picks in a
// w x h picture, each with its extent and colours.
struct Area {
    // Both ends are inclusive, so a single pixel at x = 5 has minX and maxX 5, and the height in
    // rows is maxY - minY + 1.
    int minX, maxX, minY, maxY;
    std::set<uint32_t> colours;
};

template <typename Pixel, typename Member>
std::vector<Area> Areas(int w, int h, Pixel pixel, Member member) {
    // A flood fill with its own stack instead of recursion, so a large area cannot exhaust the
    // call stack. The scan goes row by row, so areas come out in the order of their topmost row,
    // and callers that need left to right must sort.
    std::vector<int> seen(size_t(w) * h, 0);
    std::vector<Area> areas;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (seen[size_t(y) * w + x] || !member(x, y)) continue;
            Area a{x, x, y, y, {}};
            std::vector<std::pair<int, int>> todo{{x, y}};
            seen[size_t(y) * w + x] = 1;
            while (!todo.empty()) {
                // Taken by value, because pop_back destroys the element on the next line.
                const auto [cx, cy] = todo.back();
                todo.pop_back();
                a.minX = std::min(a.minX, cx), a.maxX = std::max(a.maxX, cx);
                a.minY = std::min(a.minY, cy), a.maxY = std::max(a.maxY, cy);
                a.colours.insert(pixel(cx, cy));
                const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto &d : steps) {
                    const int nx = cx + d[0], ny = cy + d[1];
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    if (seen[size_t(ny) * w + nx] || !member(nx, ny)) continue;
                    // Marked when pushed and not when popped, so a pixel reached from two
                    // neighbours is queued once.
                    seen[size_t(ny) * w + nx] = 1;
                    todo.push_back({nx, ny});
                }
            }
            areas.push_back(a);
        }
    }
    return areas;
}

// ---- Sprite sheets -----------------------------------------------------------

struct SheetCase {
    // The expected look of one sheet. The rows in Sheets() fill these fields by position, so a
    // field added or moved here has to be added or moved in all three rows.
    const char *file;
    int width;
    int bits;
    size_t paletteSize;
    uint32_t outline;    // tile outline and inner ring
    uint32_t corner;     // the outline's corner pixels
    uint32_t flashLine;  // flash tile outline and ring
    uint32_t empty;
    uint32_t padLine;
    std::set<uint32_t> arrowInk;  // two tones and the tail dot
    uint32_t turn;
    uint32_t label;
    uint32_t digit;
    std::vector<uint32_t> titleLetters;
};

std::vector<SheetCase> Sheets() {
    // The monochrome sheet is 130 pixels wide and the other two 141. Only the pastel sheet has 8
    // bits, and only there do the outline's corners differ from the outline: they take the colour
    // of its empty tile.
    return {
        {"sheet_mono.bmp",
         130,
         4,
         16,
         BLACK,
         BLACK,
         BLACK,
         LIGHT_GREY,
         BLACK,
         {LIGHT_GREY, BLACK, GREY},
         GREY,
         GREY,
         BLACK,
         {BLACK, BLACK, BLACK, BLACK, BLACK, BLACK}},
        {"sheet_colour.bmp",
         141,
         4,
         16,
         BLACK,
         BLACK,
         BLACK,
         BLACK,
         NAVY,
         {DARK_RED, PURPLE, TEAL},
         DARK_RED,
         DARK_RED,
         DARK_RED,
         {DARK_RED, PURPLE, OLIVE, NAVY, TEAL, 0x008000}},
        {"sheet_pastel.bmp",
         141,
         8,
         256,
         LIGHT_GREY,
         TEAL,
         LIGHT_GREY,
         TEAL,
         NAVY,
         {0xFF9EC4, 0xF0A0F0, 0x78C8F0},
         0xFF9EC4,
         DARK_RED,
         DARK_RED,
         {0xFF9EC4, 0xF0A0F0, 0xB4F050, 0x64B4FF, 0x9CF0F0, 0x96F0B4}},
    };
}

// Distinct colours in a rectangle.
std::set<uint32_t> Colours(const Indexed &img, int x0, int y0, int w, int h) {
    // A set, so callers can demand exactly the expected colours: one too many fails the
    // comparison, and so does one that is missing.
    std::set<uint32_t> s;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) s.insert(img.Rgb(x, y));
    }
    return s;
}

// Compares colours and not palette indices, so two entries with the same colour count as equal.
bool SameRect(const Indexed &img, int ax, int ay, int bx, int by, int w, int h) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (img.Rgb(ax + x, ay + y) != img.Rgb(bx + x, by + y)) return false;
        }
    }
    return true;
}

TEST(Sheets, SizeDepthAndPalette) {
    for (const SheetCase &c : Sheets()) {
        SCOPED_TRACE(c.file);
        const Indexed img = LoadSheet(c.file);
        EXPECT_EQ(img.width, c.width);
        EXPECT_EQ(img.height, 197);
        EXPECT_EQ(img.bits, c.bits);
        EXPECT_EQ(img.palette.size(), c.paletteSize);
    }
}

TEST(Sheets, PixelsOutsideTheRegionsAreWhite) {
    struct Rect {
        int x, y, w, h;
    };
    // The first region is a single strip from the left edge to the end of the empty tile, and so
    // covers the tiles before it too. Anything newly drawn on the sheet needs a region here, or
    // its pixels count as stray.
    const Rect regions[] = {
        {0, SHEET_TILE_Y, SHEET_EMPTY_X + TILE_SIZE, TILE_SIZE},
        {SHEET_PREVIEW_X, SHEET_PREVIEW_Y, TILE_SIZE, TILE_SIZE},
        {SHEET_PAD_X, SHEET_PAD_Y, PAD_SIZE, PAD_SIZE},
        {SHEET_LABEL_X, SHEET_LABEL_Y, LABEL_WIDTH, LABEL_HEIGHT},
        {0, SHEET_DIGIT_Y, 10 * DIGIT_WIDTH, DIGIT_HEIGHT},
        {SHEET_TITLE_X, SHEET_TITLE_Y, TITLE_WIDTH, TITLE_HEIGHT},
    };
    for (const SheetCase &c : Sheets()) {
        SCOPED_TRACE(c.file);
        const Indexed img = LoadSheet(c.file);
        // Strays are counted and checked once per sheet, so a misplaced picture gives one failure
        // and not one for each pixel.
        int stray = 0;
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                bool inside = false;
                for (const Rect &r : regions) {
                    inside = inside || (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h);
                }
                if (!inside && img.Rgb(x, y) != WHITE) ++stray;
            }
        }
        EXPECT_EQ(stray, 0);
    }
}

// Expected role of a tile pixel: 0 outline, 1 corner of the outline, 2 frame,
// 3 diagonal cut, 4 inner ring, 5 centre.
int TileRole(int x, int y) {
    const int n = TILE_SIZE;
    // The distance to the nearest edge. With 14-pixel tiles, (0, 0) is a corner, (5, 0) outline,
    // (2, 5) frame, (2, 2) a diagonal cut, (3, 3) inner ring and (5, 6) centre. The diagonals
    // matter only in rings 1 and 2, where they join the outline to the inner ring.
    int ring = std::min(std::min(x, y), std::min(n - 1 - x, n - 1 - y));
    if (ring == 0) return ((x == 0 || x == n - 1) && (y == 0 || y == n - 1)) ? 1 : 0;
    if (ring <= 2) return (x == y || x == n - 1 - y) ? 3 : 2;
    return ring == 3 ? 4 : 5;
}

TEST(Sheets, PieceTilesAreFramedWithCutCornersAndCheckeredCentres) {
    for (const SheetCase &c : Sheets()) {
        SCOPED_TRACE(c.file);
        const Indexed img = LoadSheet(c.file);
        std::set<uint32_t> frames;
        for (int k = 0; k < 7; ++k) {
            SCOPED_TRACE("kind " + std::to_string(k));
            // The seven piece tiles stand side by side from the left edge of the sheet, at its
            // top.
            const int x0 = TILE_SIZE * k;
            std::set<uint32_t> frame, centreEven, centreOdd;
            for (int y = 0; y < TILE_SIZE; ++y) {
                for (int x = 0; x < TILE_SIZE; ++x) {
                    const uint32_t p = img.Rgb(x0 + x, y);
                    switch (TileRole(x, y)) {
                        case 0:
                        case 3:
                        case 4:
                            EXPECT_EQ(p, c.outline) << x << "," << y;
                            break;
                        case 1:
                            EXPECT_EQ(p, c.corner) << x << "," << y;
                            break;
                        case 2:
                            // Frame and centre colours are not listed in SheetCase. They are
                            // gathered here and judged by how they relate to each other once the
                            // tile has been read.
                            frame.insert(p);
                            break;
                        default:
                            ((x + y) % 2 ? centreOdd : centreEven).insert(p);
                            break;
                    }
                }
            }
            // The checker's light squares are the frame's colour; its dark
            // squares are another colour.
            ASSERT_EQ(centreEven.size(), 1u);
            // The single light colour was asserted just before, so begin() can be read here. It
            // need not be the frame's only colour, as the monochrome frame has two tones.
            EXPECT_TRUE(frame.count(*centreEven.begin()));
            for (uint32_t dark : centreOdd) EXPECT_NE(dark, *centreEven.begin());
            EXPECT_FALSE(frame.count(c.outline));
            // One colour is kept per kind, so the size of this set tells how many looks the sheet
            // has. The colour sheet also has 4 bits, which is why the check below looks at the
            // width as well.
            frames.insert(*centreEven.begin());
        }
        // Monochrome: one look for all kinds; the others: a colour per kind.
        EXPECT_EQ(frames.size(), c.bits == 4 && c.width == 130 ? 1u : 7u);
    }
}

TEST(Sheets, MonochromePieceTilesAreIdenticalAndLitAtBottomRight) {
    const Indexed img = LoadSheet("sheet_mono.bmp");
    // Tile 0 is compared with the other six, which is enough to show that all seven are alike.
    for (int k = 1; k < 7; ++k) EXPECT_TRUE(SameRect(img, 0, 0, 14 * k, 0, 14, 14)) << k;
    EXPECT_FALSE(SameRect(img, 0, 0, SHEET_FLASH_X, 0, 14, 14));
    EXPECT_FALSE(SameRect(img, 0, 0, SHEET_EMPTY_X, 0, 14, 14));
    // The four probes lie in rings 1 and 2, off the diagonals, so they hit the frame and not a
    // cut. For example, (6, 12) is one pixel from the bottom edge.
    EXPECT_EQ(img.Rgb(6, 1), LIGHT_GREY);  // top of the frame
    EXPECT_EQ(img.Rgb(1, 6), LIGHT_GREY);  // left
    EXPECT_EQ(img.Rgb(6, 12), WHITE);      // bottom
    EXPECT_EQ(img.Rgb(12, 6), WHITE);      // right
    // The centre is the 6 x 6 square from 4 to 9, inside the inner ring at 3.
    EXPECT_EQ(Colours(img, 4, 4, 6, 6), (std::set<uint32_t>{LIGHT_GREY, BLACK}));
}

TEST(Sheets, FlashEmptyAndPreviewTiles) {
    for (const SheetCase &c : Sheets()) {
        SCOPED_TRACE(c.file);
        const Indexed img = LoadSheet(c.file);
        for (int y = 0; y < TILE_SIZE; ++y) {
            for (int x = 0; x < TILE_SIZE; ++x) {
                const int role = TileRole(x, y);
                // Corners get the line colour like the rest of the outline here, unlike on piece
                // tiles, whose corners have an expected colour of their own.
                const uint32_t expected = (role == 2 || role == 5) ? WHITE : c.flashLine;
                EXPECT_EQ(img.Rgb(SHEET_FLASH_X + x, y), expected) << x << "," << y;
            }
        }
        EXPECT_EQ(Colours(img, SHEET_EMPTY_X, SHEET_TILE_Y, TILE_SIZE, TILE_SIZE),
                  std::set<uint32_t>{c.empty});
        EXPECT_EQ(Colours(img, SHEET_PREVIEW_X, SHEET_PREVIEW_Y, TILE_SIZE, TILE_SIZE),
                  std::set<uint32_t>{WHITE});
    }
}

TEST(Sheets, PadIsDividedIntoFourButtonsWithTheirArrows) {
    for (const SheetCase &c : Sheets()) {
        SCOPED_TRACE(c.file);
        const Indexed img = LoadSheet(c.file);
        auto at = [&](int x, int y) { return img.Rgb(SHEET_PAD_X + x, SHEET_PAD_Y + y); };
        for (int i = 0; i < PAD_SIZE; ++i) {
            // The full-height lines at 0, 30, 59 and 89 make three columns. The short line at y =
            // 60 then splits the middle one into the turn button above and the drop button below.
            for (int col : {0, 30, 59, 89}) EXPECT_EQ(at(col, i), c.padLine) << col << "," << i;
            for (int row : {0, 89}) EXPECT_EQ(at(i, row), c.padLine) << i << "," << row;
        }
        for (int x = 30; x <= 59; ++x) EXPECT_EQ(at(x, 60), c.padLine) << x;
        // Button interiors hold no line colour (unless it doubles as ink) and
        // their arrows in the scheme's ink.
        auto ink = [&](int x0, int y0, int x1, int y1) {
            // The far edges x1 and y1 are not included, so ink(1, 1, 30, 89) covers x from 1 to 29
            // and y from 1 to 88. White is taken out, leaving what is drawn on the button.
            std::set<uint32_t> s =
                Colours(img, SHEET_PAD_X + x0, SHEET_PAD_Y + y0, x1 - x0, y1 - y0);
            s.erase(WHITE);
            return s;
        };
        EXPECT_EQ(ink(1, 1, 30, 89), c.arrowInk);    // left
        EXPECT_EQ(ink(60, 1, 89, 89), c.arrowInk);   // right
        EXPECT_EQ(ink(31, 61, 59, 89), c.arrowInk);  // drop
        // The turn button has one ink colour, where the other three show all the tones of
        // arrowInk.
        EXPECT_EQ(ink(31, 1, 59, 60), std::set<uint32_t>{c.turn});
        // Tails touch the middle column and the line above the drop button.
        EXPECT_NE(ink(29, 1, 30, 89), std::set<uint32_t>{});
        // These strips are one pixel wide and lie right beside a line, so ink in them means that
        // the tail reaches it.
        EXPECT_NE(ink(60, 1, 61, 89), std::set<uint32_t>{});
        EXPECT_NE(ink(31, 61, 59, 62), std::set<uint32_t>{});
        // The arrows point outward: their far ends are narrow tips.
        int leftTip = 0, leftHead = 0, dropTip = 0, dropHead = 0;
        // Counts the inked pixels in a slice near the arrow's far end and in one further back. The
        // head must be more than three times as wide: a tip of 2 pixels needs a head of at least
        // 7.
        for (int y = 1; y < 89; ++y) {
            leftTip += at(4, y) != WHITE;
            leftHead += at(14, y) != WHITE;
        }
        for (int x = 31; x < 59; ++x) {
            dropTip += at(x, 85) != WHITE;
            dropHead += at(x, 76) != WHITE;
        }
        EXPECT_GT(leftTip, 0);
        EXPECT_GT(leftHead, 3 * leftTip);
        EXPECT_GT(dropTip, 0);
        EXPECT_GT(dropHead, 3 * dropTip);
        // The right arrow mirrors the left one.
        for (int y = 1; y < 89; ++y) {
            // Column x pairs with 89 - x, so 1 goes with 88 and 29 with 60, the inner edges of the
            // two side buttons.
            for (int x = 1; x < 30; ++x) EXPECT_EQ(at(x, y), at(89 - x, y)) << x << "," << y;
        }
    }
}

TEST(Sheets, ScoreLabelDigitsAndTitleInk) {
    for (const SheetCase &c : Sheets()) {
        SCOPED_TRACE(c.file);
        const Indexed img = LoadSheet(c.file);
        EXPECT_EQ(Colours(img, SHEET_LABEL_X, SHEET_LABEL_Y, LABEL_WIDTH, LABEL_HEIGHT),
                  (std::set<uint32_t>{WHITE, c.label}));
        // Six separate letters, left to right, each in its own colour (the
        // grey edge of pale letters aside).
        auto pixel = [&](int x, int y) { return img.Rgb(SHEET_TITLE_X + x, SHEET_TITLE_Y + y); };
        // The pastel letters' grey edge counts as background. Otherwise it would add a second
        // colour to a letter and fail the check for one colour each.
        auto letter = [&](int x, int y) {
            const uint32_t p = pixel(x, y);
            // Made into a std::string so that the text is compared and not two pointers.
            return p != WHITE && !(c.file == std::string("sheet_pastel.bmp") && p == GREY);
        };
        std::vector<Area> letters = Areas(TITLE_WIDTH, TITLE_HEIGHT, pixel, letter);
        // Areas() returns the letters by their topmost row, so the tall ones come first wherever
        // they stand. Sorting by left edge puts them in the order of titleLetters.
        std::sort(letters.begin(), letters.end(),
                  [](const Area &a, const Area &b) { return a.minX < b.minX; });
        // Must stop the test, because the loop and the checks after it index six letters and six
        // colours.
        ASSERT_EQ(letters.size(), 6u);
        for (size_t i = 0; i < letters.size(); ++i) {
            EXPECT_EQ(letters[i].colours, std::set<uint32_t>{c.titleLetters[i]}) << i;
            // A difference of 18 between the rows means a letter at least 19 rows high.
            EXPECT_GE(letters[i].maxY - letters[i].minY, 18) << i;  // large letters
        }
        // T and b rise above the others.
        EXPECT_LT(letters[0].minY + 8, letters[1].minY);
        // The tall letter must start at least 9 rows higher: one with its top at 2 needs the
        // other's at 11 or below.
        EXPECT_LT(letters[3].minY + 8, letters[2].minY);
    }
}

TEST(Sheets, DigitsAreBoxedAndDistinct) {
    for (const SheetCase &c : Sheets()) {
        SCOPED_TRACE(c.file);
        const Indexed img = LoadSheet(c.file);
        for (int d = 0; d < 10; ++d) {
            SCOPED_TRACE("digit " + std::to_string(d));
            const int x0 = DIGIT_WIDTH * d, y0 = SHEET_DIGIT_Y;
            // The border is checked edge by edge, the corners twice.
            for (int x = 0; x < DIGIT_WIDTH; ++x) {
                EXPECT_EQ(img.Rgb(x0 + x, y0), c.digit);
                EXPECT_EQ(img.Rgb(x0 + x, y0 + DIGIT_HEIGHT - 1), c.digit);
            }
            for (int y = 0; y < DIGIT_HEIGHT; ++y) {
                EXPECT_EQ(img.Rgb(x0, y0 + y), c.digit);
                EXPECT_EQ(img.Rgb(x0 + DIGIT_WIDTH - 1, y0 + y), c.digit);
            }
            // A white margin inside the border keeps the glyph off it, since
            // neighbouring boxes overlap on screen.
            for (int x = 1; x < DIGIT_WIDTH - 1; ++x) {
                EXPECT_EQ(img.Rgb(x0 + x, y0 + 1), WHITE);
                EXPECT_EQ(img.Rgb(x0 + x, y0 + DIGIT_HEIGHT - 2), WHITE);
            }
            // Both colours are demanded, so a box with no glyph in it fails here.
            EXPECT_EQ(Colours(img, x0 + 1, y0 + 1, DIGIT_WIDTH - 2, DIGIT_HEIGHT - 2),
                      (std::set<uint32_t>{WHITE, c.digit}));
            // Only earlier digits are compared, which covers each of the 45 pairs once.
            for (int e = 0; e < d; ++e) {
                EXPECT_FALSE(SameRect(img, x0, y0, DIGIT_WIDTH * e, y0, DIGIT_WIDTH, DIGIT_HEIGHT))
                    << "same as " << e;
            }
        }
    }
}

// ---- Sounds ------------------------------------------------------------------

struct SoundCase {
    // The whole file's size, headers and pad byte included, against the number of 8-bit samples:
    // 58 + 13405 + 1 = 13464 and 58 + 1451 + 1 = 1510.
    const char *file;
    size_t bytes;
    uint32_t samples;
};

const SoundCase SOUNDS[] = {{"background.wav", 13464, 13405}, {"game_over.wav", 1510, 1451}};

std::vector<int> Samples(const Bytes &b) {
    std::vector<int> s;
    // Bounded by both the declared count and the file's end, so a file cut short gives fewer
    // samples and no read past the end. The values are unsigned bytes with silence at 128.
    for (uint32_t i = 0; i < Get32(b, 54) && 58 + i < b.size(); ++i) s.push_back(b[58 + i]);
    return s;
}

TEST(Sounds, WaveHeadersAndSizes) {
    for (const SoundCase &c : SOUNDS) {
        SCOPED_TRACE(c.file);
        const Bytes b = Load(c.file);
        // Stops the test on a wrong size, as the offsets below only suit this one layout: a
        // 12-byte RIFF header, the format chunk from 12 to 38, the fact chunk to 50 and the data
        // header to 58.
        ASSERT_EQ(b.size(), c.bytes);
        EXPECT_EQ(Tag(b, 0), "RIFF");
        // The RIFF size leaves out its own tag and size field, hence 8 less than the file.
        EXPECT_EQ(Get32(b, 4), c.bytes - 8);
        EXPECT_EQ(Tag(b, 8), "WAVE");
        EXPECT_EQ(Tag(b, 12), "fmt ");
        EXPECT_EQ(Get32(b, 16), 18u);
        EXPECT_EQ(Get16(b, 20), 1);  // PCM
        EXPECT_EQ(Get16(b, 22), 1);  // mono
        EXPECT_EQ(Get32(b, 24), 8000u);
        EXPECT_EQ(Get32(b, 28), 8000u);
        EXPECT_EQ(Get16(b, 32), 1);  // block alignment
        EXPECT_EQ(Get16(b, 34), 8);  // bits
        EXPECT_EQ(Get16(b, 36), 0);  // extra format bytes
        EXPECT_EQ(Tag(b, 38), "fact");
        EXPECT_EQ(Get32(b, 42), 4u);
        EXPECT_EQ(Get32(b, 46), c.samples);
        EXPECT_EQ(Tag(b, 50), "data");
        EXPECT_EQ(Get32(b, 54), c.samples);
        // Chunks are padded to an even length. Both sounds have an odd number of samples, so each
        // ends in a pad byte that the data size does not count.
        EXPECT_EQ(58 + c.samples + c.samples % 2, c.bytes);  // one pad byte
    }
}

TEST(Sounds, AudibleAndSilentAtBothEnds) {
    for (const SoundCase &c : SOUNDS) {
        SCOPED_TRACE(c.file);
        const std::vector<int> s = Samples(Load(c.file));
        // Also makes sure that there are samples at all before front() and back() are used.
        ASSERT_EQ(s.size(), c.samples);
        int peak = 0;
        for (int v : s) peak = std::max(peak, std::abs(v - 128));
        // Measured from the midline at 128, so 40 means that some sample is at or below 88 or at
        // or above 168.
        EXPECT_GE(peak, 40);
        EXPECT_LE(std::abs(s.front() - 128), 1);
        EXPECT_LE(std::abs(s.back() - 128), 1);
    }
}

TEST(Sounds, BackgroundLoopsWithoutAJump) {
    const std::vector<int> s = Samples(Load("background.wav"));
    // The checks below read s[1] and s[n - 2], so an empty or tiny sound has to stop here.
    ASSERT_GT(s.size(), 2u);
    const size_t n = s.size();
    // Across the seam the wave steps no more than within either end.
    EXPECT_LE(std::abs(s[0] - s[n - 1]), 1);
    // The steps just inside each end are limited too, so that a small step across the seam is not
    // set beside a steep wave.
    EXPECT_LE(std::abs(s[1] - s[0]), 2);
    EXPECT_LE(std::abs(s[n - 1] - s[n - 2]), 2);
}

// Upward crossings of the midline, a rough measure of pitch.
int Crossings(const std::vector<int> &s, size_t from, size_t to) {
    int n = 0;
    // Each comparison adds 0 or 1. The samples 120, 130, 126, 128 give 2, as reaching 128 exactly
    // counts as a crossing. `to` is not included and must not exceed the size.
    for (size_t i = from + 1; i < to; ++i) n += s[i - 1] < 128 && s[i] >= 128;
    return n;
}

TEST(Sounds, GameOverToneFalls) {
    const std::vector<int> s = Samples(Load("game_over.wav"));
    // The first and last thirds are nearly equal in length, 483 and 485 samples out of 1451, so
    // their crossing counts can be compared as pitches.
    const size_t third = s.size() / 3;
    EXPECT_GT(Crossings(s, 0, third), 2 * Crossings(s, 2 * third, s.size()));
}

// ---- Icons -------------------------------------------------------------------

// The icon picture of an n x n image: four yellow cells in black outlines
// making an L, on a transparent ground that shows at the corners.
template <typename Pixel, typename Clear>
void ExpectIconPicture(int n, Pixel pixel, Clear clear) {
    // Shared by the ICO and PNG tests, which pass the picture as two functions: `pixel` gives a
    // colour and `clear` tells whether the ground shows through. An ASSERT in here ends only this
    // helper, and the calling test goes on.
    for (int x : {0, n - 1}) {
        for (int y : {0, n - 1}) EXPECT_TRUE(clear(x, y)) << x << "," << y;
    }
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const uint32_t p = pixel(x, y);
            if (!clear(x, y)) {
                EXPECT_TRUE(p == BLACK || p == YELLOW || p == OLIVE) << x << "," << y;
            }
        }
    }
    // The cells: connected yellow areas inside black outlines.
    auto inCell = [&](int x, int y) { return !clear(x, y) && pixel(x, y) != BLACK; };
    // Olive counts as part of a cell along with yellow, so shading does not split or shrink one.
    // The black outlines keep neighbouring cells from joining into one area.
    const std::vector<Area> areas = Areas(n, n, pixel, inCell);
    const int cells = int(areas.size());
    std::vector<std::pair<int, int>> lowestRight;  // per cell: max y, min x
    for (const Area &a : areas) {
        EXPECT_TRUE(a.colours.count(YELLOW));
        lowestRight.push_back({a.maxY, a.minX});
        // Black all round.
        ASSERT_TRUE(a.minX > 0 && a.minY > 0 && a.maxX < n - 1 && a.maxY < n - 1);
        // Runs one pixel past the cell on either side, so the corners of its outline are covered
        // too. The assertion above keeps these reads inside the picture.
        for (int x = a.minX - 1; x <= a.maxX + 1; ++x) {
            EXPECT_EQ(pixel(x, a.minY - 1), BLACK);
            EXPECT_EQ(pixel(x, a.maxY + 1), BLACK);
        }
    }
    ASSERT_EQ(cells, 4);
    // An L: three cells stacked in one column, the fourth beside the
    // lowest on its right.
    std::map<int, int> columns;
    // Cells are grouped by their left edge. The map is sorted, so begin() is the left column: with
    // left edges 2, 2, 2 and 7 it holds three cells, leaving one on the right.
    for (auto &lr : lowestRight) ++columns[lr.second];
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns.begin()->second, 3);
    int lowestLeft = -1, rightCellY = -1;
    for (auto &lr : lowestRight) {
        // Finds the bottom edge of the lowest cell on the left and of the lone cell on the right.
        // They must be equal, which puts the foot of the L on the bottom row.
        if (lr.second == columns.begin()->first)
            lowestLeft = std::max(lowestLeft, lr.first);
        else
            rightCellY = lr.first;
    }
    EXPECT_EQ(rightCellY, lowestLeft);
}

TEST(Icons, StructureAndPicture) {
    struct Case {
        const char *file;
        std::vector<int> sizes;
    };
    // The sizes are in the order in which the images stand in the file, and the loop pairs them by
    // position.
    const Case cases[] = {{"icon_large.ico", {32, 16}}, {"icon_small.ico", {16}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<IconEntry> icons;
        std::string why;
        ASSERT_TRUE(ReadIco(Load(c.file), &icons, &why)) << why;
        // Stops before c.sizes is indexed with more entries than it has.
        ASSERT_EQ(icons.size(), c.sizes.size());
        for (size_t i = 0; i < icons.size(); ++i) {
            const IconEntry &e = icons[i];
            const int n = c.sizes[i];
            SCOPED_TRACE(n);
            EXPECT_EQ(e.width, n);
            EXPECT_EQ(e.height, n);
            EXPECT_EQ(e.colourCount, 16);
            EXPECT_EQ(e.planes, 1);
            EXPECT_EQ(e.bits, 4);
            EXPECT_EQ(e.colour.bits, 4);
            EXPECT_EQ(e.colour.palette.size(), 16u);
            // The mask has one byte for each pixel, rows from the top, like the colour image, so
            // the same x and y serve both.
            auto clear = [&](int x, int y) { return e.transparent[size_t(y) * n + x] != 0; };
            auto pixel = [&](int x, int y) { return e.colour.Rgb(x, y); };
            // Transparent pixels are black in the colour image, so they show
            // the ground unchanged.
            for (int y = 0; y < n; ++y) {
                for (int x = 0; x < n; ++x) {
                    if (clear(x, y)) {
                        EXPECT_EQ(pixel(x, y), BLACK) << x << "," << y;
                    }
                }
            }
            ExpectIconPicture(n, pixel, clear);
        }
    }
}

struct DesktopIcon {
    Indexed colour;
    std::vector<uint8_t> transparent;
};

DesktopIcon LoadDesktopIcon(int size) {
    DesktopIcon icon;
    std::string why;
    // The size is part of the file name, so only sizes with a committed PNG can be asked for.
    const std::string name = "icon_" + std::to_string(size) + ".png";
    EXPECT_TRUE(ReadIconPng(Load(name), &icon.colour, &icon.transparent, &why))
        << name << ": " << why;
    return icon;
}

TEST(Icons, DesktopIconsShowThePictureAtEverySize) {
    for (int n : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(n);
        const DesktopIcon icon = LoadDesktopIcon(n);
        // The lambdas below index by n, so a picture of another size has to stop the test here.
        ASSERT_EQ(icon.colour.width, n);
        ASSERT_EQ(icon.colour.height, n);
        auto clear = [&](int x, int y) { return icon.transparent[size_t(y) * n + x] != 0; };
        auto pixel = [&](int x, int y) { return icon.colour.Rgb(x, y); };
        ExpectIconPicture(n, pixel, clear);
        // Drawn at its own size: the outline is never wider than a
        // thirty-second of the icon (a scaled-up 16-pixel picture would
        // have lines n / 16 wide).
        int line = 0;
        const int mid = n / 2;
        // Walks in from the left along the middle row to the first opaque black pixel and counts
        // the run of black from there. A nonzero count ends the search, so only the first line met
        // is measured.
        for (int x = 0; x < n && line == 0; ++x) {
            if (clear(x, mid)) continue;
            while (x + line < n && pixel(x + line, mid) == BLACK) ++line;
        }
        EXPECT_GE(line, 1);
        // In whole pixels the limit is 1 at sizes 16, 32 and 48, then 2 at 64, 4 at 128 and 8 at
        // 256. The max is needed because 16 / 32 is 0.
        EXPECT_LE(line, std::max(1, n / 32));
    }
}

TEST(Icons, DesktopIconsAtTheProgramsSizesAreItsOwnIcons) {
    std::vector<IconEntry> icons;
    std::string why;
    ASSERT_TRUE(ReadIco(Load("icon_large.ico"), &icons, &why)) << why;
    for (const IconEntry &e : icons) {
        SCOPED_TRACE(e.width);
        const DesktopIcon icon = LoadDesktopIcon(e.width);
        ASSERT_EQ(icon.colour.width, e.width);
        // The two masks must agree as a whole, since both readers store 1 for a transparent pixel.
        EXPECT_TRUE(icon.transparent == e.transparent);
        for (int y = 0; y < e.height; ++y) {
            for (int x = 0; x < e.width; ++x) {
                // The colour under a transparent pixel is not compared, as it does not show in the
                // PNG and the two files may store different ones.
                if (e.transparent[size_t(y) * e.width + x]) continue;
                EXPECT_EQ(icon.colour.Rgb(x, y), e.colour.Rgb(x, y)) << x << "," << y;
            }
        }
    }
}

}  // namespace
