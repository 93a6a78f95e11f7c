// The generator, the shapes and their turns, the room tests and the supply of
// pieces.
#include "platform/virtual/vt.h"
#include "tests/engine/engine_fixture.h"

namespace {

// Read before any test runs: the generator starts from state 1.
const uint32_t kStateAtStart = randomState;

// Checks the copy and not the variable, because tests run earlier may have reseeded the generator.
TEST(Random, StartsFromStateOne) {
    EXPECT_EQ(kStateAtStart, 1u);
}

struct DrawCase {
    uint32_t seed;
    int32_t first, second, third;
};

// 0x80000000 gives states with bit 31 set: only bits 16 to 30 come out.
const DrawCase kDraws[] = {
    {0u, 38, 7719, 21238},          {1u, 41, 18467, 6334},
    {0x80000000u, 38, 7719, 21238}, {123456789u, 13259, 26974, 13551},
    {0xFFFFFFFFu, 35, 29739, 3374},
};

// The seed becomes the state as it is, with no draw made on the way, so the first number already
// comes from one step beyond it. Seeds 0 and 0x80000000 differ in bit 31 alone and give the same
// three draws.
TEST(Random, DrawsFollowTheSeed) {
    for (const DrawCase &c : kDraws) {
        SCOPED_TRACE(c.seed);
        SeedRandom(c.seed);
        EXPECT_EQ(randomState, c.seed);
        EXPECT_EQ(DrawRandom(), c.first);
        EXPECT_EQ(DrawRandom(), c.second);
        EXPECT_EQ(DrawRandom(), c.third);
    }
}

TEST(Random, ReseedingRepeatsTheDraws) {
    SeedRandom(77);
    int32_t a = DrawRandom();
    // A further draw moves the state on, so that the match below can come only from the reseeding.
    DrawRandom();
    SeedRandom(77);
    EXPECT_EQ(DrawRandom(), a);
}

using PiecesTest = EngineTest;

// Compares cell by cell in order, so two pieces covering the same squares with their cells listed
// differently count as unequal. The orientation table must therefore keep the engine's cell order.
bool SameCells(const Piece &a, const Piece &b) {
    for (int i = 0; i < 4; ++i) {
        if (a.cells[i].dx != b.cells[i].dx || a.cells[i].dy != b.cells[i].dy) return false;
    }
    return a.kind == b.kind;
}

// Builds the failure text, for example "kind 0: (0,-1) (0,0) (1,-1) (1,0)" for the square.
std::string Describe(const Piece &p) {
    std::string s = "kind " + std::to_string(p.kind) + ":";
    for (int i = 0; i < 4; ++i) {
        s += " (" + std::to_string(p.cells[i].dx) + "," + std::to_string(p.cells[i].dy) + ")";
    }
    return s;
}

// Ties the engine's shapes, indexed by kind, cell and then dx or dy, to the hand-written table
// that the other tests take as their reference.
TEST_F(PiecesTest, ShapeTableHoldsTheSevenKinds) {
    for (int kind = 0; kind < 7; ++kind) {
        Piece table = PieceOf(kind, 0);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(game->shapes[kind][i][0], table.cells[i].dx) << kind << " cell " << i;
            EXPECT_EQ(game->shapes[kind][i][1], table.cells[i].dy) << kind << " cell " << i;
        }
    }
}

// Every kind turned four times in open space: each orientation in order, the
// pivot kept, except that the flat I bar of orientation 1 turns one row lower.
TEST_F(PiecesTest, FourClockwiseTurnsOfEveryKind) {
    for (int kind = 0; kind < 7; ++kind) {
        Place(PieceOf(kind, 0), 4, 8);
        int expectedY = 8;
        for (int turn = 1; turn <= 4; ++turn) {
            SCOPED_TRACE("kind " + std::to_string(kind) + " turn " + std::to_string(turn));
            // The piece comes out of the well before the room test, or its own cells would count
            // as obstacles, and it goes back in only after the turn, so no cell of the old
            // orientation stays behind.
            game->Erase();
            ASSERT_TRUE(game->CanTurn());
            game->Turn();
            game->Stamp();
            // The pivot goes from row 8 to row 9 at the second turn and remains there for turns 3
            // and 4, so a full circle leaves the bar one row lower.
            if (kind == 1 && turn == 2) expectedY += 1;
            // On the fourth turn the table lookup wraps to orientation 0, which checks that the
            // circle closes.
            EXPECT_TRUE(SameCells(game->current, PieceOf(kind, turn))) << Describe(game->current);
            EXPECT_EQ(game->pieceX, 4);
            EXPECT_EQ(game->pieceY, expectedY);
        }
    }
}

struct BarCase {
    int turns;
    int column0, column1, row0, row1;  // cells occupied, inclusive
};

// The I bar with its pivot at (5, 8) after 0 to 3 turns from entry.
const BarCase kBar[] = {
    {0, 5, 5, 7, 10},
    {1, 3, 6, 8, 8},
    {2, 5, 5, 7, 10},  // pivot now in row 9: rows 9 - 2 to 9 + 1
    {3, 4, 7, 9, 9},
};

// The cases are stages of one bar and not separate positions, so their order matters: each turns
// the bar that the case before it left in the well.
TEST_F(PiecesTest, BarOrientationsAndPivotShift) {
    Place(PieceOf(1, 0), 5, 8);
    for (const BarCase &c : kBar) {
        SCOPED_TRACE(c.turns);
        // The first case looks at the bar as it entered, so no turn is made.
        if (c.turns > 0) {
            game->Erase();
            ASSERT_TRUE(game->CanTurn());
            game->Turn();
            game->Stamp();
        }
        int filled = 0;
        for (int x = 0; x < GRID_COLUMNS; ++x) {
            for (int y = 0; y < GRID_ROWS; ++y) {
                // The whole well is compared, and not just the bar's cells, so anything left over
                // from the previous orientation is caught.
                bool inside = x >= c.column0 && x <= c.column1 && y >= c.row0 && y <= c.row1;
                EXPECT_EQ(At(x, y), inside ? 1 : CELL_EMPTY) << x << "," << y;
                filled += At(x, y) != CELL_EMPTY;
            }
        }
        EXPECT_EQ(filled, 4);
    }
}

// Turning moves the pivot down to row + 1 and covers row - 1 to row + 2. From row 16 that ends in
// row 18, the floor; from row 17 it would need row 19. Turning back gives out one row earlier,
// already in row 16.
TEST_F(PiecesTest, FlatBarTurnsOnlyAboveRowSeventeen) {
    struct Case {
        int row;
        bool turn, turnBack;
    } cases[] = {{15, true, true}, {16, true, false}, {17, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        Place(PieceOf(1, 1), 5, c.row);
        game->Erase();
        EXPECT_EQ(game->CanTurn(), c.turn);
        EXPECT_EQ(game->CanTurnBack(), c.turnBack);
        game->Stamp();
    }
    // Lying in row 16 it becomes an upright bar in rows 15 to 18.
    Place(PieceOf(1, 1), 5, 16);
    game->Erase();
    game->Turn();
    game->Stamp();
    // The pivot moved from 16 to 17, and this orientation reaches two rows above it and one below,
    // hence rows 15 to 18.
    EXPECT_EQ(game->pieceY, 17);
    for (int y = 15; y <= 18; ++y) EXPECT_EQ(At(5, y), 1) << y;
}

TEST_F(PiecesTest, TurnNextLeavesTheSquareAndTheBar) {
    for (int kind = 0; kind < 7; ++kind) {
        SCOPED_TRACE(kind);
        game->next = PieceOf(kind, 0);
        game->TurnNext();
        // Kinds 0 and 1 keep their entry orientation; each other kind advances by one turn.
        Piece expected = PieceOf(kind, kind <= 1 ? 0 : 1);
        EXPECT_TRUE(SameCells(game->next, expected)) << Describe(game->next);
    }
}

TEST_F(PiecesTest, SquareTurnChangesNothing) {
    Place(PieceOf(0, 0), 4, 8);
    game->Erase();
    game->Turn();
    game->Stamp();
    EXPECT_TRUE(SameCells(game->current, PieceOf(0, 0)));
    EXPECT_EQ(game->pieceY, 8);
}

// --- Room tests -------------------------------------------------------------

struct RoomCase {
    const char *name;
    int kind, turns, x, y;
    Cells filled;
    bool fall, left, right, turn, turnBack;
};

// In "cell where the turn goes" the L at (4, 8) would turn onto (3,8) and (3,9), so a cell at
// (3,9) stops the turn and also the shift left, while turning back uses (5,7) and stays possible.
// The cases in row 0 fail both turns because an upright stem would need row -1. The square can
// turn even when boxed in.
const RoomCase kRoom[] = {
    {"open space", 2, 0, 4, 8, {}, true, true, true, true, true},
    {"bar at the left wall", 1, 0, 0, 5, {}, true, false, true, false, false},
    {"bar at the right wall", 1, 0, 9, 5, {}, true, true, false, false, false},
    {"L foot against the right wall", 2, 0, 8, 5, {}, true, true, false, true, true},
    {"J foot against the left wall", 3, 0, 1, 5, {}, true, false, true, true, true},
    {"square on the floor", 0, 0, 4, 18, {}, false, true, true, true, true},
    {"one cell of L on the floor", 2, 0, 4, 17, {}, false, true, true, true, true},
    {"T nose down at the top", 6, 1, 4, 0, {}, true, true, true, false, false},
    {"flat bar in the top row", 1, 3, 4, 0, {}, true, true, true, false, false},
    {"cell below the foot", 2, 0, 4, 8, {{5, 10}}, false, true, true, true, true},
    {"cell left of the stem", 2, 0, 4, 8, {{3, 7}}, true, false, true, true, true},
    {"cell right of the stem", 2, 0, 4, 8, {{5, 7}}, true, true, false, true, false},
    {"cell where the turn goes", 2, 0, 4, 8, {{3, 9}}, true, false, true, false, true},
    {"square boxed in",
     0,
     0,
     4,
     8,
     {{3, 7}, {3, 8}, {6, 7}, {6, 8}, {4, 6}, {5, 6}, {4, 9}, {5, 9}},
     false,
     false,
     false,
     true,
     true},
};

TEST_F(PiecesTest, RoomTests) {
    for (const RoomCase &c : kRoom) {
        SCOPED_TRACE(c.name);
        Place(PieceOf(c.kind, c.turns), c.x, c.y);
        // Must follow Place, which empties the well, and must keep off the piece's own cells,
        // since the Erase below would clear them.
        Fill(c.filled);
        game->Erase();
        int32_t before[GRID_CELLS];
        // Copied with the piece already taken out, which is the state the room tests work on and
        // have to leave untouched.
        for (int i = 0; i < GRID_CELLS; ++i) before[i] = game->liveGrid[i];
        Piece piece = game->current;
        EXPECT_EQ(game->CanFall(), c.fall);
        EXPECT_EQ(game->CanShiftLeft(), c.left);
        EXPECT_EQ(game->CanShiftRight(), c.right);
        EXPECT_EQ(game->CanTurn(), c.turn);
        EXPECT_EQ(game->CanTurnBack(), c.turnBack);
        for (int i = 0; i < GRID_CELLS; ++i) ASSERT_EQ(game->liveGrid[i], before[i]) << i;
        EXPECT_TRUE(SameCells(game->current, piece));
        EXPECT_EQ(game->pieceX, c.x);
        EXPECT_EQ(game->pieceY, c.y);
        game->Stamp();
    }
}

struct FitsCase {
    const char *name;
    int kind, turns;
    Cells filled;
    bool fits;
};

// The bar enters with its pivot at (5, 1) and covers (5,0) to (5,3); the other kinds enter at (4,
// 1). J after three turns covers (3,1) (4,1) (5,1) (5,2), so a cell at (5,2) blocks it while
// (5,0), (4,2) and (3,2) do not.
const FitsCase kFits[] = {
    {"empty well", 6, 0, {}, true},
    {"bar's top cell", 1, 0, {{5, 0}}, false},
    {"bar's bottom cell", 1, 0, {{5, 3}}, false},
    {"bar ignores column 4", 1, 0, {{4, 0}, {4, 1}, {4, 2}, {4, 3}}, true},
    {"square's pivot", 0, 0, {{4, 1}}, false},
    {"square's top right", 0, 0, {{5, 0}}, false},
    {"square ignores row 2", 0, 0, {{4, 2}, {5, 2}, {3, 1}, {6, 1}}, true},
    {"turned J's foot", 3, 3, {{5, 2}}, false},
    {"turned J around it", 3, 3, {{5, 0}, {4, 2}, {3, 2}}, true},
};

TEST_F(PiecesTest, NextFits) {
    for (const FitsCase &c : kFits) {
        SCOPED_TRACE(c.name);
        Place(PieceOf(2, 0), 1, 15);  // a falling piece out of the way
        game->next = PieceOf(c.kind, c.turns);
        Fill(c.filled);
        EXPECT_EQ(game->NextFits(), c.fits);
    }
}

// --- Supply -------------------------------------------------------------------

struct SupplyCase {
    // `calendar` is the time in seconds that seeds the generator; kind and turns are the piece
    // expected from its first two draws.
    int64_t calendar;
    int kind, turns;
};

// Seed 1: draws 41 and 18467; seed 0: 38 and 7719; seed 8: 64 and 28170;
// seed 12: 77 and 5628; seed 29: 133 and 24511.
const SupplyCase kSupply[] = {
    {1, 6, 3},  {0, 3, 3},  {8, 1, 0},
    {12, 0, 0}, {29, 0, 0}, {4294967297ll, 6, 3},  // only the low 32 bits of the seconds seed
};

// The first draw modulo 7 gives the kind and the second modulo 4 the turns: seed 1 gives 41 % 7 =
// 6 and 18467 % 4 = 3. Square and bar ignore their turns, so seed 8 gives an unturned bar although
// 28170 % 4 is 2.
TEST_F(PiecesTest, ChooseNextFromTheClock) {
    for (const SupplyCase &c : kSupply) {
        SCOPED_TRACE(c.calendar);
        // Whole seconds already elapsed on the virtual clock are taken off, so that the game reads
        // exactly the time the case names.
        vt::SetCalendarTime(c.calendar - vt::Now() / 1000);
        game->ChooseNext();
        EXPECT_TRUE(SameCells(game->next, PieceOf(c.kind, c.turns))) << Describe(game->next);
    }
}

struct FirstCase {
    int64_t calendar;
    int kind, x;
};

// The kinds follow from the first draw as for the next piece; only the bar, kind 1, stands in
// column 5.
const FirstCase kFirst[] = {{1, 6, 4}, {0, 3, 4}, {8, 1, 5}, {12, 0, 4}};

TEST_F(PiecesTest, ChooseFirstStandsUnturnedAtTheSpawnPoint) {
    for (const FirstCase &c : kFirst) {
        SCOPED_TRACE(c.calendar);
        vt::SetCalendarTime(c.calendar - vt::Now() / 1000);
        // Removes the piece that was stamped during construction, which would spoil the count of
        // four filled cells.
        for (int i = 0; i < GRID_CELLS; ++i) game->liveGrid[i] = CELL_EMPTY;
        game->score = 40;
        game->ChooseFirst();
        EXPECT_TRUE(SameCells(game->current, PieceOf(c.kind, 0))) << Describe(game->current);
        EXPECT_EQ(game->pieceX, c.x);
        EXPECT_EQ(game->pieceY, 1);
        // Unlike SpawnNext, the first piece earns no points.
        EXPECT_EQ(game->score, 40);
        int filled = 0;
        for (int i = 0; i < GRID_CELLS; ++i) filled += game->liveGrid[i] != CELL_EMPTY;
        EXPECT_EQ(filled, 4);
        for (const auto &cell : PieceCells()) EXPECT_EQ(At(cell.first, cell.second), c.kind);
    }
}

TEST_F(PiecesTest, ConstructionDrawsTheSameKindTwiceWithinOneSecond) {
    // Seed 1 throughout SetUp: the falling T in table orientation, the next T
    // turned three times.
    EXPECT_TRUE(SameCells(game->current, PieceOf(6, 0))) << Describe(game->current);
    // Kind 6 comes from 41 % 7 for both pieces, but only the next one is turned, by 18467 % 4 = 3.
    EXPECT_TRUE(SameCells(game->next, PieceOf(6, 3))) << Describe(game->next);
    EXPECT_EQ(game->pieceX, 4);
    EXPECT_EQ(game->pieceY, 1);
}

struct SpawnCase {
    const char *name;
    int kind, turns, x;
    int32_t scoreBefore, scoreAfter;
};

// Entering adds 2 points, held at 99999: 99998 ends there and not at 100000, and a score already
// at the limit stays.
const SpawnCase kSpawn[] = {
    {"bar", 1, 0, 5, 0, 2},
    {"turned S", 4, 1, 4, 100, 102},
    {"at the cap", 6, 3, 4, 99998, 99999},
    {"already capped", 0, 0, 4, 99999, 99999},
};

TEST_F(PiecesTest, SpawnNextBringsTheNextPieceIn) {
    for (const SpawnCase &c : kSpawn) {
        SCOPED_TRACE(c.name);
        Place(PieceOf(2, 0), 1, 16);  // the settled piece
        // Read before the call, because PieceCells works from the current piece, which SpawnNext
        // replaces.
        Cells settled = PieceCells();
        // SpawnNext does not test for room but stamps over what is there, so this 3 has to give
        // way to the new piece's code. The room test is NextFits, made separately.
        Fill({{c.x, 1}}, 3);  // a cell the entering piece covers
        game->next = PieceOf(c.kind, c.turns);
        game->score = c.scoreBefore;
        game->SpawnNext();
        EXPECT_TRUE(SameCells(game->current, PieceOf(c.kind, c.turns)));
        EXPECT_EQ(game->pieceX, c.x);
        EXPECT_EQ(game->pieceY, 1);
        EXPECT_EQ(game->score, c.scoreAfter);
        // The old piece is left in the well with its code 2 rather than erased, which is how a
        // settled piece becomes part of the well.
        for (const auto &cell : settled) EXPECT_EQ(At(cell.first, cell.second), 2);
        for (const auto &cell : PieceCells()) EXPECT_EQ(At(cell.first, cell.second), c.kind);
        EXPECT_TRUE(SameCells(game->next, PieceOf(c.kind, c.turns)));  // until ChooseNext
    }
}

}  // namespace
