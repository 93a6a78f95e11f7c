// The shape table, stamping the falling piece into the well and the
// quarter-turns.
#include "engine/game.h"
#include "engine/piece_rules.h"

namespace {

// Seven kinds (O, I, L, J, S, Z, T) in their table orientation. The order of
// the cells is kept through every turn; the I bar's pivot rule reads cell 0.
const int32_t kShapeTable[PIECE_KINDS][4][2] = {
    {{0, -1}, {0, 0}, {1, -1}, {1, 0}},  // O
    {{0, -1}, {0, 0}, {0, 1}, {0, 2}},   // I, upright
    {{0, -1}, {0, 0}, {0, 1}, {1, 1}},   // L, foot to the right
    {{0, -1}, {0, 0}, {0, 1}, {-1, 1}},  // J, foot to the left
    {{0, -1}, {0, 0}, {1, 0}, {1, 1}},   // S, upright
    {{1, -1}, {1, 0}, {0, 0}, {0, 1}},   // Z, upright
    {{0, -1}, {0, 0}, {0, 1}, {1, 0}},   // T, nose to the right
};

}  // namespace

void Game::InitShapes() {
    for (int32_t kind = 0; kind < PIECE_KINDS; ++kind) {
        for (int32_t cell = 0; cell < 4; ++cell) {
            shapes[kind][cell][0] = kShapeTable[kind][cell][0];
            shapes[kind][cell][1] = kShapeTable[kind][cell][1];
        }
    }
}

// Neither Stamp nor Erase checks anything: every move keeps the piece inside
// the well, and whatever a cell held is overwritten.
void Game::Stamp() {
    for (int32_t i = 0; i < 4; ++i) {
        liveGrid[CellIndex(pieceX + current.cells[i].dx, pieceY + current.cells[i].dy)] =
            current.kind;
    }
}

void Game::Erase() {
    for (int32_t i = 0; i < 4; ++i) {
        liveGrid[CellIndex(pieceX + current.cells[i].dx, pieceY + current.cells[i].dy)] =
            CELL_EMPTY;
    }
}

void Game::Turn() {
    if (current.kind == KIND_O) return;
    pieceY = TurnRow(current, pieceY);
    current = Turned(current, TurnedClockwise);
}

// The preview piece has no position; the O and the I are never turned here.
void Game::TurnNext() {
    if (next.kind == KIND_O || next.kind == KIND_I) return;
    next = Turned(next, TurnedClockwise);
}
