// Room tests for the falling piece (made while it is erased) and for the next
// piece at the spawn point (made with the resting piece stamped). None of them
// changes anything.
#include "engine/game.h"

namespace {

const int32_t SPAWN_ROW = 1;
const int32_t SPAWN_COLUMN = 4;
const int32_t SPAWN_COLUMN_BAR = 5;

bool IsFree(const int32_t *grid, int32_t x, int32_t y) {
    if (x < 0 || x >= GRID_COLUMNS || y < 0 || y >= GRID_ROWS) return false;
    return grid[CellIndex(x, y)] == CELL_EMPTY;
}

// The turn row: one below the pivot for a flat I bar whose first cell is (1, 0).
int32_t TurnRow(const Piece &piece, int32_t pieceY) {
    if (piece.kind == 1 && piece.cells[0].dx == 1 && piece.cells[0].dy == 0) {
        return pieceY + 1;
    }
    return pieceY;
}

}  // namespace

bool Game::CanFall() {
    for (int32_t i = 0; i < 4; ++i) {
        int32_t x = pieceX + current.cells[i].dx;
        int32_t y = pieceY + current.cells[i].dy + 1;
        if (y > GRID_ROWS - 1 || liveGrid[CellIndex(x, y)] != CELL_EMPTY) return false;
    }
    return true;
}

bool Game::CanShiftLeft() {
    for (int32_t i = 0; i < 4; ++i) {
        int32_t x = pieceX + current.cells[i].dx - 1;
        int32_t y = pieceY + current.cells[i].dy;
        if (x < 0 || liveGrid[CellIndex(x, y)] != CELL_EMPTY) return false;
    }
    return true;
}

bool Game::CanShiftRight() {
    for (int32_t i = 0; i < 4; ++i) {
        int32_t x = pieceX + current.cells[i].dx + 1;
        int32_t y = pieceY + current.cells[i].dy;
        if (x > GRID_COLUMNS - 1 || liveGrid[CellIndex(x, y)] != CELL_EMPTY) return false;
    }
    return true;
}

bool Game::CanTurn() {
    if (current.kind == 0) return true;
    int32_t row = TurnRow(current, pieceY);
    for (int32_t i = 0; i < 4; ++i) {
        if (!IsFree(liveGrid, pieceX - current.cells[i].dy, row + current.cells[i].dx)) {
            return false;
        }
    }
    return true;
}

// Only a probe of the settle rule: no counter-clockwise turn is ever made.
bool Game::CanTurnBack() {
    if (current.kind == 0) return true;
    int32_t row = TurnRow(current, pieceY);
    for (int32_t i = 0; i < 4; ++i) {
        if (!IsFree(liveGrid, pieceX + current.cells[i].dy, row - current.cells[i].dx)) {
            return false;
        }
    }
    return true;
}

// Exactly the cells SpawnNext will cover; they always lie inside the well.
bool Game::NextFits() {
    int32_t column = next.kind == 1 ? SPAWN_COLUMN_BAR : SPAWN_COLUMN;
    for (int32_t i = 0; i < 4; ++i) {
        int32_t x = column + next.cells[i].dx;
        int32_t y = SPAWN_ROW + next.cells[i].dy;
        if (liveGrid[CellIndex(x, y)] != CELL_EMPTY) return false;
    }
    return true;
}
