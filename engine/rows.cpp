// Full rows: marking, removal, and the score they bring.
#include "engine/game.h"

namespace {

// Points for 0 to 4 rows completed at once.
const int32_t kRowPoints[5] = {0, 20, 50, 100, 200};

}  // namespace

void Game::AddPoints(int32_t points) {
    if (points > SCORE_MAX - score) {
        score = SCORE_MAX;
    } else {
        score += points;
    }
}

// The copy in flashGrid is taken on every call: the row flash alternates it
// with the marked liveGrid.
int32_t Game::MarkFullRows() {
    for (int32_t i = 0; i < GRID_CELLS; ++i) flashGrid[i] = liveGrid[i];
    int32_t count = 0;
    for (int32_t y = 0; y < GRID_ROWS; ++y) {
        bool full = true;
        for (int32_t x = 0; x < GRID_COLUMNS; ++x) {
            if (liveGrid[CellIndex(x, y)] == CELL_EMPTY) {
                full = false;
                break;
            }
        }
        if (!full) continue;
        for (int32_t x = 0; x < GRID_COLUMNS; ++x) liveGrid[CellIndex(x, y)] = CELL_FLASH;
        ++count;
    }
    // Only rows touched by the settled piece can be full, so count is 0 to 4;
    // the table is never read past its end all the same.
    AddPoints(kRowPoints[count < 4 ? count : 4]);
    return count;
}

// Rows are taken from the top down, so when a marked row is reached the rows
// above it have already lost their own marks and only they move.
void Game::RemoveMarkedRows() {
    for (int32_t r = 0; r < GRID_ROWS; ++r) {
        for (int32_t x = 0; x < GRID_COLUMNS; ++x) {
            if (liveGrid[CellIndex(x, r)] != CELL_FLASH) continue;
            for (int32_t j = r; j >= 1; --j) {
                liveGrid[CellIndex(x, j)] = liveGrid[CellIndex(x, j - 1)];
            }
            liveGrid[CellIndex(x, 0)] = CELL_EMPTY;
        }
    }
}
