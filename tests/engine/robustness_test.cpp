// Any key code, any click position and any timer id, in long random runs: the
// falling piece never leaves the well, no settled cell is lost or overwritten,
// and the score stays within 0 to 99999.
#include <random>

#include "platform/virtual/vt.h"
#include "tests/engine/engine_fixture.h"

namespace {

using RobustnessTest = EngineTest;

bool IsOrientation(const Piece &piece) {
    if (piece.kind < 0 || piece.kind >= PIECE_KINDS) return false;
    for (int turns = 0; turns < 4; ++turns) {
        Piece want = PieceOf(piece.kind, turns);
        bool same = true;
        for (int i = 0; i < 4; ++i) {
            same = same && piece.cells[i].dx == want.cells[i].dx &&
                   piece.cells[i].dy == want.cells[i].dy;
        }
        if (same) return true;
    }
    return false;
}

// The piece lies inside the well, stamped with its kind; no cell holds a code
// outside -1 to 6.
::testing::AssertionResult Sound(const Game &game) {
    if (!IsOrientation(game.current)) return ::testing::AssertionFailure() << "bad piece";
    for (int i = 0; i < 4; ++i) {
        int x = game.pieceX + game.current.cells[i].dx;
        int y = game.pieceY + game.current.cells[i].dy;
        if (x < 0 || x >= GRID_COLUMNS || y < 0 || y >= GRID_ROWS) {
            return ::testing::AssertionFailure() << "cell outside at " << x << "," << y;
        }
        if (game.liveGrid[CellIndex(x, y)] != game.current.kind) {
            return ::testing::AssertionFailure() << "piece not stamped at " << x << "," << y;
        }
    }
    for (int i = 0; i < GRID_CELLS; ++i) {
        if (game.liveGrid[i] < CELL_EMPTY || game.liveGrid[i] > 6) {
            return ::testing::AssertionFailure() << "cell " << i << " holds " << game.liveGrid[i];
        }
    }
    if (game.score < 0 || game.score > SCORE_MAX) {
        return ::testing::AssertionFailure() << "score " << game.score;
    }
    return ::testing::AssertionSuccess();
}

// After a move: the well as it was, the piece lifted from its old place and
// put at its new one, onto cells that were empty.
::testing::AssertionResult MovedOnly(const Snapshot &before, const Game &game) {
    int32_t expected[GRID_CELLS];
    for (int i = 0; i < GRID_CELLS; ++i) expected[i] = before.grid[i];
    for (int i = 0; i < 4; ++i) {
        expected[CellIndex(before.pieceX + before.current.cells[i].dx,
                           before.pieceY + before.current.cells[i].dy)] = CELL_EMPTY;
    }
    for (int i = 0; i < 4; ++i) {
        int index = CellIndex(game.pieceX + game.current.cells[i].dx,
                              game.pieceY + game.current.cells[i].dy);
        if (expected[index] != CELL_EMPTY) {
            return ::testing::AssertionFailure() << "piece moved onto filled cell " << index;
        }
        expected[index] = game.current.kind;
    }
    for (int i = 0; i < GRID_CELLS; ++i) {
        if (game.liveGrid[i] != expected[i]) {
            return ::testing::AssertionFailure() << "cell " << i << " changed";
        }
    }
    if (game.score != before.score) return ::testing::AssertionFailure() << "score changed";
    return ::testing::AssertionSuccess();
}

int Filled(const Game &game) {
    int n = 0;
    for (int i = 0; i < GRID_CELLS; ++i) n += game.liveGrid[i] != CELL_EMPTY;
    return n;
}

WPARAM AnyKey(std::mt19937_64 &rng) {
    static const WPARAM keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_ESCAPE};
    switch (rng() % 4) {
        case 0:
        case 1:
            return keys[rng() % 4];  // the moves, most of the time
        case 2:
            return (static_cast<WPARAM>(rng()) & ~WPARAM(0xFF)) | keys[rng() % 5];
        default:
            return static_cast<WPARAM>(rng());
    }
}

int AnyCoordinate(std::mt19937_64 &rng, int low, int high) {
    if (rng() % 3 == 0) return int(int16_t(rng()));  // anywhere a signed word reaches
    return low + int(rng() % uint64_t(high - low));
}

UINT_PTR AnyTimer(std::mt19937_64 &rng) {
    switch (rng() % 5) {
        case 0:
            return TIMER_ATTRACT;
        case 1:
            return static_cast<UINT_PTR>(rng());
        case 2:
            return 0;
        default:
            return rng() % 2 ? TIMER_GRAVITY : TIMER_FASTDROP;
    }
}

// Rows 14 to 18 filled but for one cell each, so that random play completes
// and removes rows now and then. The gaps lie in columns 3 to 6, where
// pieces wandering from the spawn point land most, and those of neighbouring
// rows often line up, which lets a piece finish several rows at once.
void LayRaggedFloor(Game *game, std::mt19937_64 &rng) {
    int gap = 3 + int(rng() % 4);
    for (int y = 14; y < GRID_ROWS; ++y) {
        if (rng() % 3 == 0) gap = 3 + int(rng() % 4);
        for (int x = 0; x < GRID_COLUMNS; ++x) {
            game->liveGrid[CellIndex(x, y)] = x == gap ? CELL_EMPTY : int32_t((x + y) % 7);
        }
    }
}

TEST_F(RobustnessTest, AnyInputKeepsTheWellWhole) {
    int totalRows = 0;
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        std::mt19937_64 rng(seed);
        game->soundSetting = CMD_SOUND_OFF;
        vt::SetCalendarTime(int64_t(rng() % 100000));
        game->NewGame(window);
        LayRaggedFloor(game, rng);
        int gamesOver = 0, settles = 0, rowsRemoved = 0;
        for (int step = 0; step < 6000; ++step) {
            Snapshot before(*game);
            int32_t scoreBefore = game->score;
            switch (rng() % 8) {
                case 0:
                case 1:
                case 2:
                    game->OnKey(window, AnyKey(rng));
                    ASSERT_TRUE(MovedOnly(before, *game)) << "key at step " << step;
                    break;
                case 3:
                case 4:
                    game->OnClick(window, AnyCoordinate(rng, 140, 240),
                                  AnyCoordinate(rng, 170, 270));
                    ASSERT_TRUE(MovedOnly(before, *game)) << "click at step " << step;
                    break;
                case 5:
                    game->Tick(window, AnyTimer(rng));
                    ASSERT_TRUE(MovedOnly(before, *game)) << "tick at step " << step;
                    break;
                case 6:
                    game->OnRelease(window);
                    ASSERT_TRUE(MovedOnly(before, *game)) << "release at step " << step;
                    break;
                default:
                    // The paint's settle step.
                    if (!game->SettleDue()) {
                        ASSERT_TRUE(MovedOnly(before, *game)) << "settle rule at step " << step;
                        break;
                    }
                    ++settles;
                    if (!game->NextFits()) {
                        game->EndGame(window);
                        game->landed = true;
                        ASSERT_TRUE(MovedOnly(before, *game)) << "end at step " << step;
                        break;
                    }
                    int rows = game->MarkFullRows();
                    if (rows > 0) game->RemoveMarkedRows();
                    rowsRemoved += rows;
                    vt::SetCalendarTime(int64_t(rng() % 100000));
                    game->SpawnNext();
                    game->ChooseNext();
                    {
                        int settledBefore = 0;
                        for (int i = 0; i < GRID_CELLS; ++i) {
                            settledBefore += before.grid[i] != CELL_EMPTY;
                        }
                        ASSERT_EQ(Filled(*game), settledBefore - 10 * rows + 4) << step;
                    }
                    break;
            }
            ASSERT_TRUE(Sound(*game)) << "step " << step;
            ASSERT_GE(game->score, scoreBefore);
            if (game->gameOver) {
                ++gamesOver;
                vt::SetCalendarTime(int64_t(rng() % 100000));
                game->NewGame(window);
                LayRaggedFloor(game, rng);
            }
            ClearJournal();
        }
        // The runs really play: pieces settle, rows go and games end.
        EXPECT_GT(settles, 50);
        EXPECT_GT(gamesOver, 0);
        RecordProperty("rows" + std::to_string(seed), rowsRemoved);
        totalRows += rowsRemoved;
    }
    // Rows are completed and removed in the runs, so the count of cells
    // after a removal is checked too.
    EXPECT_GT(totalRows, 0);
}

}  // namespace
