/*
 * Puts a Game into a chosen state, has it paint, and compares the pixels it presents with the
 * bitmap sheets. Start makes the probe window and takes its Game from theGame; the fixture's
 * setters then write straight into that Game's flags, grids and pieces. None of them paints, so a
 * test paints afterwards, with PaintNow or with PaintFrames when it wants the frames. CellShows
 * and WellShows turn cells into pixel rectangles and leave the comparison to ShowsRegion.
 */
#include "tests/screen/screen_fixture.h"

#include <map>

namespace screentest {

int SheetResource(int32_t scheme) {
    switch (scheme) {
        case CMD_SCHEME_COLOUR:
            return 134;
        case CMD_SCHEME_MONO:
            return 132;
        default:
            return 135;
    }
}

const plat::Pixels &SheetPixels(int resourceId) {
    // Shared by all tests in the process, so a sheet is decoded once. A std::map does not move its
    // elements on insertion, so references returned earlier stay valid.
    static std::map<int, plat::Pixels> cache;
    auto found = cache.find(resourceId);
    if (found != cache.end()) return found->second;
    plat::Pixels &pixels = cache[resourceId];
    const plat::ResEntry *entry = plat::FindProgramResource(RT_BITMAP, MAKEINTRESOURCE(resourceId));
    EXPECT_NE(entry, nullptr) << "bitmap " << resourceId << " is not among the resources";
    if (entry != nullptr) {
        EXPECT_TRUE(plat::DecodeDib(entry->data, entry->size, &pixels))
            << "bitmap " << resourceId << " does not decode";
    }
    return pixels;
}

::testing::AssertionResult ShowsRegion(const vt::Frame &frame, int x, int y,
                                       const plat::Pixels &sheet, int sx, int sy, int w, int h) {
    if (x < 0 || y < 0 || x + w > frame.width || y + h > frame.height)
        return ::testing::AssertionFailure()
               << "screen rectangle at " << x << "," << y << " lies outside the client area";
    // Checked before any pixel is read: a column past the sheet's width would index into the next
    // row instead.
    if (sx < 0 || sy < 0 || sx + w > sheet.width || sy + h > sheet.height)
        return ::testing::AssertionFailure()
               << "sheet rectangle at " << sx << "," << sy << " lies outside the sheet";
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            uint32_t got = frame.At(x + i, y + j);
            // Rows lie one after another: in a sheet 100 pixels wide, (5, 2) is index 205.
            uint32_t want = sheet.rgb[(sy + j) * sheet.width + sx + i];
            if (got != want) {
                return ::testing::AssertionFailure()
                       << "pixel (" << x + i << "," << y + j << ") is " << std::hex << got
                       << ", the sheet has " << want << " at (" << std::dec << sx + i << ","
                       << sy + j << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// The caller keeps both rectangles inside their frames. A zero width or height counts as equal.
bool SameRect(const vt::Frame &a, int ax, int ay, const vt::Frame &b, int bx, int by, int w,
              int h) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (a.At(ax + i, ay + j) != b.At(bx + i, by + j)) return false;
    return true;
}

int TileX(int32_t code) {
    // Tiles stand side by side in code order, so code 2 starts at 2 * TILE_SIZE; the empty cell's
    // tile has a column of its own.
    return code == CELL_EMPTY ? SHEET_EMPTY_X : TILE_SIZE * code;
}

::testing::AssertionResult CellShows(const vt::Frame &frame, const plat::Pixels &sheet, int x,
                                     int y, int32_t code) {
    ::testing::AssertionResult r =
        ShowsRegion(frame, WELL_X + TILE_SIZE * x, WELL_Y + TILE_SIZE * y, sheet, TileX(code),
                    SHEET_TILE_Y, TILE_SIZE, TILE_SIZE);
    if (!r) r << " (well cell " << x << "," << y << ", code " << code << ")";
    return r;
}

::testing::AssertionResult WellShows(const vt::Frame &frame, const plat::Pixels &sheet,
                                     const int32_t *grid) {
    for (int y = 0; y < GRID_ROWS; ++y) {
        for (int x = 0; x < GRID_COLUMNS; ++x) {
            ::testing::AssertionResult r = CellShows(frame, sheet, x, y, grid[CellIndex(x, y)]);
            // Stops at the first wrong cell, row by row from the top, so the message names just
            // that one.
            if (!r) return r;
        }
    }
    return ::testing::AssertionSuccess();
}

int CountCalls(const std::vector<vt::Call> &calls, const std::string &name) {
    int n = 0;
    for (const vt::Call &c : calls)
        if (c.name == name) ++n;
    return n;
}

int CountCalls(const std::vector<vt::Call> &calls, const std::string &name, int64_t firstArg) {
    int n = 0;
    // Calls without arguments are skipped before args[0] is read.
    for (const vt::Call &c : calls)
        if (c.name == name && !c.args.empty() && c.args[0] == firstArg) ++n;
    return n;
}

void ScreenFixture::Start(int32_t scheme) {
    // SetUp has already started one probe, so a test that wants another scheme calls Start again
    // and the old Game and window go first.
    if (game != NULL) TearDown();
    window = StartProbe(scheme);
    ASSERT_NE(window, (HWND)NULL);
    game = theGame;
    // Drops what creating the window logged, so that CountCalls sees only the test's own calls.
    vt::ClearJournal();
}

void ScreenFixture::TearDown() {
    // The hook goes before the window does, so nothing presented during the shutdown reaches a
    // test's callback.
    vt::OnPresent(nullptr);
    vt::JournalBlits(false);
    StopProbe(window);
    game = NULL;
    window = NULL;
}

void ScreenFixture::PaintNow(bool erase) {
    // Qualified because the member of the same name hides the namespace's function.
    screentest::PaintNow(window, erase);
}

std::vector<vt::Frame> ScreenFixture::PaintFrames() {
    std::vector<vt::Frame> frames;
    vt::OnPresent([&frames](const vt::Frame &f) { frames.push_back(f); });
    PaintNow();
    // The callback holds a reference to the local vector, so it must be gone before the function
    // returns.
    vt::OnPresent(nullptr);
    return frames;
}

void ScreenFixture::EnterPlay() {
    game->userStarted = true;
    game->started = true;
    game->active = true;
    game->gameOver = false;
    game->landed = false;
    game->paused = false;
}

void ScreenFixture::EnterOver() {
    game->userStarted = true;
    game->started = true;
    game->active = false;
    game->gameOver = true;
    game->landed = true;
}

void ScreenFixture::ClearWell() {
    for (int32_t i = 0; i < GRID_CELLS; ++i) {
        game->liveGrid[i] = CELL_EMPTY;
        game->flashGrid[i] = CELL_EMPTY;
    }
    // The falling piece's cells were wiped with the rest of liveGrid, so it is stamped again.
    game->Stamp();
}

void ScreenFixture::FillRow(int y, int x0, int x1, int32_t code) {
    // Both ends are included: 2 to 5 sets four cells, and x1 below x0 sets none.
    for (int x = x0; x <= x1; ++x) SetCell(x, y, code);
}

void ScreenFixture::PlacePiece(int32_t kind, int x, int y) {
    // Must come first, while the cells and pivot still describe the old piece.
    game->Erase();
    game->current.kind = kind;
    for (int c = 0; c < 4; ++c) {
        game->current.cells[c].dx = game->shapes[kind][c][0];
        game->current.cells[c].dy = game->shapes[kind][c][1];
    }
    game->pieceX = x;
    game->pieceY = y;
    game->Stamp();
}

void ScreenFixture::SetNext(int32_t kind, int turns) {
    game->next.kind = kind;
    for (int c = 0; c < 4; ++c) {
        game->next.cells[c].dx = game->shapes[kind][c][0];
        game->next.cells[c].dy = game->shapes[kind][c][1];
    }
    // Turns start from the table orientation just copied, so repeated calls do not add up.
    for (int t = 0; t < turns; ++t) game->TurnNext();
}

}  // namespace screentest
