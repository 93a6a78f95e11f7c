// What the rules say of a single piece: the kinds they single out, where a
// piece enters the well and how it turns.
#ifndef TUMBRAVU_ENGINE_PIECE_RULES_H
#define TUMBRAVU_ENGINE_PIECE_RULES_H

#include <stdint.h>

#include "engine/game.h"

// The O never turns; the I bar enters further right and turns about another
// row when flat. The other kinds are known by their number alone.
const int32_t KIND_O = 0;
const int32_t KIND_I = 1;

// The spawn point: the pivot's cell of a piece that enters.
const int32_t SPAWN_ROW = 1;

inline int32_t SpawnColumn(int32_t kind) {
    return kind == KIND_I ? 5 : 4;
}

// A quarter-turn clockwise on screen (rows grow downward): (dx, dy) -> (-dy, dx).
inline PieceCell TurnedClockwise(PieceCell cell) {
    return PieceCell{-cell.dy, cell.dx};
}

inline PieceCell TurnedBack(PieceCell cell) {
    return PieceCell{cell.dy, -cell.dx};
}

// The piece with every cell turned by `turn`, its kind unchanged.
inline Piece Turned(const Piece &piece, PieceCell (*turn)(PieceCell)) {
    Piece turned = piece;
    for (int32_t i = 0; i < 4; ++i) turned.cells[i] = turn(piece.cells[i]);
    return turned;
}

// A flat I bar whose first cell is (1, 0) turns about the row below its pivot.
inline int32_t TurnRow(const Piece &piece, int32_t pieceY) {
    if (piece.kind == KIND_I && piece.cells[0].dx == 1 && piece.cells[0].dy == 0) {
        return pieceY + 1;
    }
    return pieceY;
}

#endif
