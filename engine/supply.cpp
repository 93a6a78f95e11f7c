// The supply of pieces: the next piece, the first piece of a game and the
// entry of the next piece when the falling one has settled.
#include "engine/game.h"
#include "engine/piece_rules.h"

namespace {

void CopyTableCells(const int32_t (&table)[4][2], Piece &piece) {
    for (int32_t i = 0; i < 4; ++i) {
        piece.cells[i].dx = table[i][0];
        piece.cells[i].dy = table[i][1];
    }
}

}  // namespace

// Reseeded from the clock every time, so two pieces drawn within the same
// second are the same piece.
void Game::ChooseNext() {
    SeedRandom(ClockSeconds());
    next.kind = DrawRandom() % PIECE_KINDS;
    CopyTableCells(shapes[next.kind], next);
    int32_t turns = DrawRandom() % 4;
    for (int32_t i = 0; i < turns; ++i) TurnNext();
}

// The first piece of a game enters unturned, with no room test and no points.
void Game::ChooseFirst() {
    SeedRandom(ClockSeconds());
    current.kind = DrawRandom() % PIECE_KINDS;
    CopyTableCells(shapes[current.kind], current);
    pieceX = SpawnColumn(current.kind);
    pieceY = SPAWN_ROW;
    Stamp();
}

// The piece that was falling simply stays in liveGrid. The spawn cells are
// overwritten as they are; whether there is room was decided before.
void Game::SpawnNext() {
    for (int32_t i = 0; i < 4; ++i) current.cells[i] = next.cells[i];
    current.kind = next.kind;
    pieceX = SpawnColumn(current.kind);
    pieceY = SPAWN_ROW;
    Stamp();
    AddPoints(2);
}
