// Room tests for the falling piece (made while it is erased) and for the next
// piece at the spawn point (made with the resting piece stamped). None of them
// changes anything.
#include "engine/game.h"
#include "engine/piece_rules.h"

namespace {

bool IsFree(const int32_t *grid, int32_t x, int32_t y) {
    if (x < 0 || x >= GRID_COLUMNS || y < 0 || y >= GRID_ROWS) return false;
    return grid[CellIndex(x, y)] == CELL_EMPTY;
}

// Whether every cell of the piece, with its pivot at (x, y), is inside the well
// and empty.
bool HasRoom(const int32_t *grid, const Piece &piece, int32_t x, int32_t y) {
    for (int32_t i = 0; i < 4; ++i) {
        if (!IsFree(grid, x + piece.cells[i].dx, y + piece.cells[i].dy)) return false;
    }
    return true;
}

}  // namespace

bool Game::CanFall() {
    return HasRoom(liveGrid, current, pieceX, pieceY + 1);
}

bool Game::CanShiftLeft() {
    return HasRoom(liveGrid, current, pieceX - 1, pieceY);
}

bool Game::CanShiftRight() {
    return HasRoom(liveGrid, current, pieceX + 1, pieceY);
}

bool Game::CanTurn() {
    if (current.kind == KIND_O) return true;
    return HasRoom(liveGrid, Turned(current, TurnedClockwise), pieceX, TurnRow(current, pieceY));
}

// Only a probe of the settle rule: no counter-clockwise turn is ever made.
bool Game::CanTurnBack() {
    if (current.kind == KIND_O) return true;
    return HasRoom(liveGrid, Turned(current, TurnedBack), pieceX, TurnRow(current, pieceY));
}

// Exactly the cells SpawnNext will cover.
bool Game::NextFits() {
    return HasRoom(liveGrid, next, SpawnColumn(next.kind), SPAWN_ROW);
}
