// A window of the tests' own that routes paints, timers and input straight
// to a Game, and functions that compare the presented pixels with the sheets.
#ifndef TUMBRAVU_TESTS_SCREEN_SCREEN_FIXTURE_H
#define TUMBRAVU_TESTS_SCREEN_SCREEN_FIXTURE_H

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/game.h"
#include "platform/core/formats.h"
#include "platform/virtual/vt.h"
#include "screen/layout.h"
#include "tests/screen/probe.h"

namespace screentest {

// The sheet resource that a scheme value selects.
int SheetResource(int32_t scheme);
// The decoded pixels of a sheet resource; fails the test if it is missing.
const plat::Pixels &SheetPixels(int resourceId);

// Whether the w x h rectangle of `frame` at (x, y) equals the sheet's
// rectangle at (sx, sy).
::testing::AssertionResult ShowsRegion(const vt::Frame &frame, int x, int y,
                                       const plat::Pixels &sheet, int sx, int sy, int w, int h);
// Whether two rectangles of two images hold the same pixels.
bool SameRect(const vt::Frame &a, int ax, int ay, const vt::Frame &b, int bx, int by, int w, int h);

// The sheet column of the tile a cell code shows.
int TileX(int32_t code);
// Whether well cell (x, y) of `frame` shows the tile for `code`.
::testing::AssertionResult CellShows(const vt::Frame &frame, const plat::Pixels &sheet, int x,
                                     int y, int32_t code);
// Whether every well cell of `frame` shows the tile of `grid`'s code.
::testing::AssertionResult WellShows(const vt::Frame &frame, const plat::Pixels &sheet,
                                     const int32_t *grid);

// Journal entries by name, and those with the given first argument.
int CountCalls(const std::vector<vt::Call> &calls, const std::string &name);
int CountCalls(const std::vector<vt::Call> &calls, const std::string &name, int64_t firstArg);

class ScreenFixture : public ::testing::Test {
  protected:
    void SetUp() override { Start(CMD_SCHEME_COLOUR); }
    void TearDown() override;

    // A fresh virtual machine, a probe window and a constructed Game, which
    // is then in attract mode.
    void Start(int32_t scheme);

    // Invalidates the whole client area and paints it at once.
    void PaintNow(bool erase = false);
    // Paints and returns every frame presented meanwhile.
    std::vector<vt::Frame> PaintFrames();

    // Play after the first paint, with the flags a running game has.
    void EnterPlay();
    // A finished game: paints only draw.
    void EnterOver();

    // Every cell empty, then the falling piece stamped back.
    void ClearWell();
    void SetCell(int x, int y, int32_t code) { game->liveGrid[CellIndex(x, y)] = code; }
    void FillRow(int y, int x0, int x1, int32_t code);
    // Makes the falling piece kind `kind` in table orientation at the pivot
    // given, stamped.
    void PlacePiece(int32_t kind, int x, int y);
    void SetNext(int32_t kind, int turns);

    const plat::Pixels &Sheet() const { return SheetPixels(SheetResource(savedScheme)); }

    HWND window = NULL;
    Game *game = NULL;
};

}  // namespace screentest

#endif
