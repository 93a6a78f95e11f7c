// What the three drawing operations put on the screen, checked pixel by
// pixel against the sheet of each scheme.
#include <cstring>

#include "tests/screen/screen_fixture.h"

namespace screentest {
namespace {

class DrawTest : public ScreenFixture, public ::testing::WithParamInterface<int32_t> {
  protected:
    void SetUp() override {
        Start(GetParam());
        EnterOver();
    }
};

struct ScoreCase {
    int32_t score;
    const char *digits;
};

TEST_P(DrawTest, ScoreShowsFiveDigitsWithLeadingZeros) {
    // The cases run from all zeros to the largest score that five digits can hold, with an inner
    // zero in 305.
    const ScoreCase cases[] = {{0, "00000"}, {7, "00007"}, {305, "00305"}, {99999, "99999"}};
    for (const ScoreCase &c : cases) {
        SCOPED_TRACE(c.score);
        game->score = c.score;
        // Clearing the journal for each case makes the count of five below refer to this paint
        // alone.
        vt::ClearJournal();
        vt::JournalBlits(true);
        PaintNow();
        vt::JournalBlits(false);
        vt::Frame frame = vt::Screen();
        for (int n = 0; n < SCORE_DIGITS; ++n) {
            // The digit picks its column on the sheet: for 305, box 2 shows '3', so its source
            // starts at 13 * 3 = 39 and its first 12 columns are compared.
            int d = c.digits[n] - '0';
            // Every box but the last loses its right column to its neighbour.
            int shown = n == SCORE_DIGITS - 1 ? DIGIT_WIDTH : DIGIT_STEP;
            EXPECT_TRUE(ShowsRegion(frame, DIGITS_X + DIGIT_STEP * n, DIGITS_Y, Sheet(),
                                    DIGIT_WIDTH * d, SHEET_DIGIT_Y, shown, DIGIT_HEIGHT))
                << "digit " << n;
        }

        // The boxes are copied left to right, 12 pixels apart, 13 wide, so
        // that each covers the right border of the one before it.
        std::vector<vt::Call> digitBlits;
        // The arguments are read here as x, y, width, height, source x and source y. Digit copies
        // are told from the paint's other copies by their height, and the size is tested first so
        // that index 3 exists.
        for (const vt::Call &call : vt::JournalOf("BitBlt"))
            if (call.args.size() == 6 && call.args[3] == DIGIT_HEIGHT) digitBlits.push_back(call);
        // This has to be an ASSERT, since the loops below index the list up to 4.
        ASSERT_EQ(digitBlits.size(), 5u);
        for (int n = 0; n < SCORE_DIGITS; ++n) {
            const std::vector<int64_t> &a = digitBlits[n].args;
            EXPECT_EQ(a[0], DIGITS_X + DIGIT_STEP * n);
            EXPECT_EQ(a[1], DIGITS_Y);
            EXPECT_EQ(a[2], DIGIT_WIDTH);
            EXPECT_EQ(a[4], DIGIT_WIDTH * (c.digits[n] - '0'));
            EXPECT_EQ(a[5], SHEET_DIGIT_Y);
        }
        for (int n = 1; n < SCORE_DIGITS; ++n)
            EXPECT_EQ(digitBlits[n].args[0], digitBlits[n - 1].args[0] + DIGIT_WIDTH - 1)
                << "box " << n << " starts on the last column of box " << n - 1;
        // A plain number ties the layout to the screen, where the checks above only compare
        // constants with each other: the last box starts at 218, which puts DIGITS_X at 170.
        EXPECT_EQ(digitBlits[4].args[0] + DIGIT_WIDTH - 1, 230);  // the last column drawn
    }
}

TEST_P(DrawTest, PanelShowsTitleLabelAndPad) {
    PaintNow();
    vt::Frame frame = vt::Screen();
    EXPECT_TRUE(ShowsRegion(frame, TITLE_X, TITLE_Y, Sheet(), SHEET_TITLE_X, SHEET_TITLE_Y,
                            TITLE_WIDTH, TITLE_HEIGHT));
    EXPECT_TRUE(ShowsRegion(frame, LABEL_X, LABEL_Y, Sheet(), SHEET_LABEL_X, SHEET_LABEL_Y,
                            LABEL_WIDTH, LABEL_HEIGHT));
    EXPECT_TRUE(
        ShowsRegion(frame, PAD_X, PAD_Y, Sheet(), SHEET_PAD_X, SHEET_PAD_Y, PAD_SIZE, PAD_SIZE));
}

TEST_P(DrawTest, EveryCellShowsTheTileOfItsCode) {
    // Codes -1 to 7 in a pattern that puts each of them in many rows and
    // columns; the falling piece is stamped over it as it would be in play.
    for (int x = 0; x < GRID_COLUMNS; ++x)
        for (int y = 0; y < GRID_ROWS; ++y) SetCell(x, y, (x + 2 * y) % 9 - 1);
    game->Stamp();
    PaintNow();
    vt::Frame frame = vt::Screen();
    // The expected tiles are read from liveGrid after the stamp, so the cells of the falling piece
    // are checked along with the pattern.
    EXPECT_TRUE(WellShows(frame, Sheet(), game->liveGrid));
    // Codes are shifted by one to serve as indexes, with -1 in slot 0. This proves that the stamp
    // did not cover the last cell of some code, which would leave its tile unchecked.
    bool seen[9] = {};
    for (int32_t i = 0; i < GRID_CELLS; ++i) seen[game->liveGrid[i] + 1] = true;
    for (int code = -1; code <= CELL_FLASH; ++code) EXPECT_TRUE(seen[code + 1]) << code;
}

TEST_P(DrawTest, NextPieceLiesInsideThePreviewBelowItsTopRow) {
    for (int32_t kind = 0; kind < PIECE_KINDS; ++kind) {
        for (int turns = 0; turns < 4; ++turns) {
            SCOPED_TRACE(::testing::Message() << "kind " << kind << ", turns " << turns);
            SetNext(kind, turns);
            PaintNow();
            vt::Frame frame = vt::Screen();
            int tiles = 0;
            for (int i = 0; i < PREVIEW_COLUMNS; ++i) {
                for (int j = 0; j < PREVIEW_ROWS; ++j) {
                    bool covered = false;
                    // The piece's origin lies in column 1, row 2 of the preview, so a cell with dx
                    // 0 and dy -1 is expected in column 1, row 1.
                    for (const PieceCell &cell : game->next.cells)
                        if (cell.dx == i - 1 && cell.dy == j - 2) covered = true;
                    int x = PREVIEW_X + TILE_SIZE * i;
                    int y = PREVIEW_Y + TILE_SIZE * j;
                    if (covered) {
                        ++tiles;
                        EXPECT_TRUE(ShowsRegion(frame, x, y, Sheet(), TILE_SIZE * kind,
                                                SHEET_TILE_Y, TILE_SIZE, TILE_SIZE));
                    } else {
                        // Uncovered cells are compared too, so a stray tile fails the test just as
                        // a missing one does.
                        EXPECT_TRUE(ShowsRegion(frame, x, y, Sheet(), SHEET_PREVIEW_X,
                                                SHEET_PREVIEW_Y, TILE_SIZE, TILE_SIZE));
                    }
                    if (j == 0) {
                        EXPECT_FALSE(covered) << "column " << i << " of the top row";
                    }
                }
            }
            // A piece cell outside the preview matches no i and j, and two cells on one spot count
            // once. Either would bring the total below four.
            EXPECT_EQ(tiles, 4) << "cells of the next piece inside the preview";
        }
    }
}

TEST_P(DrawTest, PreviewLeavesNoTraceOfThePreviousPiece) {
    SetNext(1, 0);  // upright bar: the centre column, rows 1 to 4
    PaintNow();
    SetNext(0, 0);  // square: rows 1 and 2 of the centre and right columns
    PaintNow();
    vt::Frame frame = vt::Screen();
    // Rows 3 and 4 of the centre column are where the bar had tiles and the square has none, so
    // only a paint that redraws the background passes.
    for (int j = 3; j < PREVIEW_ROWS; ++j)
        EXPECT_TRUE(ShowsRegion(frame, PREVIEW_X + TILE_SIZE, PREVIEW_Y + TILE_SIZE * j, Sheet(),
                                SHEET_PREVIEW_X, SHEET_PREVIEW_Y, TILE_SIZE, TILE_SIZE))
            << "row " << j;
}

INSTANTIATE_TEST_SUITE_P(Schemes, DrawTest,
                         ::testing::Values(CMD_SCHEME_COLOUR, CMD_SCHEME_MONO, CMD_SCHEME_PASTEL),
                         [](const ::testing::TestParamInfo<int32_t> &p) {
                             // Any scheme other than the first two is named Pastel. A further
                             // value in the list above needs its own name here, because test names
                             // must be unique within the suite.
                             return p.param == CMD_SCHEME_COLOUR ? std::string("Colour")
                                    : p.param == CMD_SCHEME_MONO ? std::string("Mono")
                                                                 : std::string("Pastel");
                         });

// One row holding kinds 0 to 6, the flash tile and the empty tile.
class KindRowTest : public ScreenFixture {
  protected:
    // Column k of row 10 holds code k for 0 to 7, and column 8 is empty, so the tests can use a
    // code as a column number.
    vt::Frame PaintKindRow(int32_t scheme) {
        Start(scheme);
        EnterOver();
        for (int32_t k = 0; k <= CELL_FLASH; ++k) SetCell(k, 10, k);
        SetCell(8, 10, CELL_EMPTY);
        PaintNow();
        return vt::Screen();
    }
    // Compares two cells of row 10 within one frame, without reference to the sheet.
    static bool SameCell(const vt::Frame &f, int a, int b) {
        return SameRect(f, WELL_X + TILE_SIZE * a, WELL_Y + TILE_SIZE * 10, f,
                        WELL_X + TILE_SIZE * b, WELL_Y + TILE_SIZE * 10, TILE_SIZE, TILE_SIZE);
    }
};

TEST_F(KindRowTest, MonochromeKindsLookAlike) {
    vt::Frame frame = PaintKindRow(CMD_SCHEME_MONO);
    // Comparing kinds 1 to 6 with kind 0 is enough, as equality then holds between any two of
    // them. The three checks below keep kind, flash and empty tiles distinct from each other.
    for (int k = 1; k < PIECE_KINDS; ++k) EXPECT_TRUE(SameCell(frame, 0, k)) << "kind " << k;
    EXPECT_FALSE(SameCell(frame, 0, CELL_FLASH));
    EXPECT_FALSE(SameCell(frame, 0, 8));
    EXPECT_FALSE(SameCell(frame, CELL_FLASH, 8));
}

TEST_F(KindRowTest, ColourKindsDiffer) {
    const int32_t schemes[] = {CMD_SCHEME_COLOUR, CMD_SCHEME_PASTEL};
    for (int32_t scheme : schemes) {
        SCOPED_TRACE(scheme);
        vt::Frame frame = PaintKindRow(scheme);
        // Starting b at a + 1 takes each of the 36 pairs of columns once and never compares a cell
        // with itself.
        for (int a = 0; a < 9; ++a)
            for (int b = a + 1; b < 9; ++b) EXPECT_FALSE(SameCell(frame, a, b)) << a << " " << b;
    }
}

TEST_F(ScreenFixture, PaintSelectsTheSheetOfSavedScheme) {
    // The paint follows savedScheme, whatever the game's own field says.
    const int32_t schemes[] = {CMD_SCHEME_MONO, CMD_SCHEME_PASTEL, CMD_SCHEME_COLOUR};
    EnterOver();
    // One empty and one filled cell are set once and stay in place, so between the rounds only the
    // scheme changes.
    SetCell(0, 18, CELL_EMPTY);
    SetCell(1, 18, 2);
    for (int32_t scheme : schemes) {
        SCOPED_TRACE(scheme);
        savedScheme = scheme;
        // Holding this field at colour makes it disagree with savedScheme in the mono and pastel
        // rounds, where a paint that followed it would show the wrong sheet. The last round goes
        // back to colour, so the sheet must also change back.
        game->colourScheme = CMD_SCHEME_COLOUR;
        PaintNow();
        vt::Frame frame = vt::Screen();
        // The expected sheet is looked up from the loop's scheme, independently of both fields.
        const plat::Pixels &sheet = SheetPixels(SheetResource(scheme));
        EXPECT_TRUE(CellShows(frame, sheet, 0, 18, CELL_EMPTY));
        EXPECT_TRUE(CellShows(frame, sheet, 1, 18, 2));
        EXPECT_TRUE(ShowsRegion(frame, TITLE_X, TITLE_Y, sheet, SHEET_TITLE_X, SHEET_TITLE_Y,
                                TITLE_WIDTH, TITLE_HEIGHT));
    }
}

}  // namespace
}  // namespace screentest
