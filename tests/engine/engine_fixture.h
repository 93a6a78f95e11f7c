// A main window on the virtual backend and a Game built for it, with functions
// to lay out the well and read the platform calls the game made.
#ifndef TUMBRAVU_TESTS_ENGINE_FIXTURE_H
#define TUMBRAVU_TESTS_ENGINE_FIXTURE_H

#include <windows.h>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "engine/game.h"

using Cells = std::vector<std::pair<int, int>>;

// The cells of a kind after `turns` clockwise quarter-turns, written out by
// hand so that the tests do not borrow the engine's own rule.
Piece PieceOf(int kind, int turns);

// What a move may change: the well, the falling piece and the score.
struct Snapshot {
    int32_t grid[GRID_CELLS];
    int32_t pieceX, pieceY, score;
    Piece current;
    bool active, gameOver, userStarted, started, landed, paused;
    explicit Snapshot(const Game &game);
};

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Routes WM_TIMER of the test window to the game, for tests that pump.
    static LRESULT CALLBACK TimerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // An empty well with `piece` falling at (x, y), stamped, in play.
    void Place(const Piece &piece, int x, int y);
    void Fill(const Cells &cells, int32_t code = 4);
    // Fills every empty cell except `open`.
    void FillAllBut(const Cells &open, int32_t code = 4);
    int32_t At(int x, int y) const { return game->liveGrid[CellIndex(x, y)]; }
    Cells PieceCells() const;

    // Timers, repaints, waits and sounds since the last ClearJournal, as
    // "Name arg arg".
    std::vector<std::string> Calls() const;
    void ClearJournal();

    // The size of the game-over sound's image, from its own RIFF header.
    int64_t OverWaveSize() const;

    HWND window = NULL;
    Game *game = nullptr;
    static Game *routed;
};

#endif
