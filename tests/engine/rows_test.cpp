// Marking and removing full rows, and the score they bring.
#include "tests/engine/engine_fixture.h"

namespace {

struct RemovalCase {
    const char *name;
    std::vector<int> full;   // rows filled completely
    std::vector<int> after;  // for each row after removal: the old row it holds, -1 empty
    int32_t points;
};

std::vector<int> Rows(std::initializer_list<std::pair<int, int>> spans) {
    // Each span is (first old row, count), or (-1, count) for empty rows.
    std::vector<int> out;
    for (const auto &s : spans) {
        for (int i = 0; i < s.second; ++i) out.push_back(s.first < 0 ? -1 : s.first + i);
    }
    return out;
}

const RemovalCase kRemoval[] = {
    {"rows 15 and 18", {15, 18}, Rows({{-1, 2}, {0, 15}, {16, 2}}), 50},
    {"rows 17 and 18", {17, 18}, Rows({{-1, 2}, {0, 17}}), 50},
    {"row 0", {0}, Rows({{-1, 1}, {1, 18}}), 20},
    {"rows 5, 7 and 9", {5, 7, 9}, Rows({{-1, 3}, {0, 5}, {6, 1}, {8, 1}, {10, 9}}), 100},
    {"no full row", {}, Rows({{0, 19}}), 0},
};

using RowsTest = EngineTest;

// Every row not filled completely carries its own mark: one cell, in column
// k mod 10, of kind k mod 7, so that each row can be told from the others.
void LayRows(Game *game, const std::vector<int> &full) {
    for (int y = 0; y < GRID_ROWS; ++y) {
        bool isFull = false;
        for (int f : full) isFull = isFull || f == y;
        for (int x = 0; x < GRID_COLUMNS; ++x) {
            int32_t code = CELL_EMPTY;
            if (isFull) {
                code = (x + y) % 7;
            } else if (x == y % 10) {
                code = y % 7;
            }
            game->liveGrid[CellIndex(x, y)] = code;
        }
    }
}

TEST_F(RowsTest, WorkedExamplesOfRemoval) {
    for (const RemovalCase &c : kRemoval) {
        SCOPED_TRACE(c.name);
        LayRows(game, c.full);
        int32_t before[GRID_CELLS];
        for (int i = 0; i < GRID_CELLS; ++i) before[i] = game->liveGrid[i];
        game->score = 1000;

        EXPECT_EQ(game->MarkFullRows(), int32_t(c.full.size()));
        EXPECT_EQ(game->score, 1000 + c.points);
        for (int i = 0; i < GRID_CELLS; ++i) ASSERT_EQ(game->flashGrid[i], before[i]) << i;
        for (int y = 0; y < GRID_ROWS; ++y) {
            bool isFull = false;
            for (int f : c.full) isFull = isFull || f == y;
            for (int x = 0; x < GRID_COLUMNS; ++x) {
                EXPECT_EQ(At(x, y), isFull ? CELL_FLASH : before[CellIndex(x, y)]) << x << "," << y;
            }
        }

        game->RemoveMarkedRows();
        ASSERT_EQ(c.after.size(), size_t(GRID_ROWS));
        for (int y = 0; y < GRID_ROWS; ++y) {
            for (int x = 0; x < GRID_COLUMNS; ++x) {
                int32_t expected = c.after[y] < 0 ? CELL_EMPTY : before[CellIndex(x, c.after[y])];
                EXPECT_EQ(At(x, y), expected) << "row " << y << " column " << x;
            }
        }
        EXPECT_EQ(game->score, 1000 + c.points);  // removal scores nothing
    }
}

// An upright bar dropped into the gap of rows 15 to 18, with a row above them
// that has one empty cell.
TEST_F(RowsTest, FourRowsByAnUprightBar) {
    for (int i = 0; i < GRID_CELLS; ++i) game->liveGrid[i] = CELL_EMPTY;
    for (int y = 14; y <= 18; ++y) {
        for (int x = 0; x < GRID_COLUMNS; ++x) {
            if (x != 7) game->liveGrid[CellIndex(x, y)] = (x + y) % 7;
        }
    }
    game->current = PieceOf(1, 0);
    game->pieceX = 7;
    game->pieceY = 16;
    game->Stamp();
    game->score = 0;

    EXPECT_EQ(game->MarkFullRows(), 4);
    EXPECT_EQ(game->score, 200);
    EXPECT_EQ(At(7, 14), CELL_EMPTY);  // one empty cell: not full
    EXPECT_EQ(At(0, 14), 0);
    game->RemoveMarkedRows();
    for (int y = 0; y <= 17; ++y) {
        for (int x = 0; x < GRID_COLUMNS; ++x) EXPECT_EQ(At(x, y), CELL_EMPTY) << x << "," << y;
    }
    for (int x = 0; x < GRID_COLUMNS; ++x) {
        EXPECT_EQ(At(x, 18), x == 7 ? CELL_EMPTY : (x + 14) % 7) << x;
    }
    for (int i = 0; i < GRID_CELLS; ++i) EXPECT_NE(game->liveGrid[i], CELL_FLASH);
}

TEST_F(RowsTest, RemovalWithoutMarksChangesNothing) {
    LayRows(game, {});
    int32_t before[GRID_CELLS];
    for (int i = 0; i < GRID_CELLS; ++i) before[i] = game->liveGrid[i];
    game->RemoveMarkedRows();
    for (int i = 0; i < GRID_CELLS; ++i) EXPECT_EQ(game->liveGrid[i], before[i]) << i;
}

struct ScoreCase {
    int32_t start;
    int rows;
    int32_t afterRows, afterSpawn;
};

const ScoreCase kScores[] = {
    {0, 0, 0, 2},
    {0, 1, 20, 22},
    {0, 2, 50, 52},
    {0, 3, 100, 102},
    {0, 4, 200, 202},
    {99990, 1, 99999, 99999},
    {99799, 4, 99999, 99999},
    {99797, 4, 99997, 99999},
    {99979, 1, 99999, 99999},
    {99978, 1, 99998, 99999},
    {99999, 0, 99999, 99999},
};

// The settle step's scoring: the row points first, then the entering piece's
// two, never beyond 99999.
TEST_F(RowsTest, ScoreRuleAndCap) {
    for (const ScoreCase &c : kScores) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.rows) + " rows");
        std::vector<int> full;
        for (int r = 0; r < c.rows; ++r) full.push_back(18 - r);
        LayRows(game, full);
        game->score = c.start;
        EXPECT_EQ(game->MarkFullRows(), c.rows);
        EXPECT_EQ(game->score, c.afterRows);
        if (c.rows > 0) game->RemoveMarkedRows();
        game->next = PieceOf(0, 0);
        game->SpawnNext();
        EXPECT_EQ(game->score, c.afterSpawn);
    }
}

TEST_F(RowsTest, AddPointsStopsAtTheCap) {
    struct Case {
        int32_t start, points, after;
    } cases[] = {{0, 2, 2},           {99997, 2, 99999}, {99998, 2, 99999},
                 {99999, 200, 99999}, {99999, 2, 99999}, {50, 0, 50}};
    for (const Case &c : cases) {
        game->score = c.start;
        game->AddPoints(c.points);
        EXPECT_EQ(game->score, c.after) << c.start << " + " << c.points;
    }
}

}  // namespace
