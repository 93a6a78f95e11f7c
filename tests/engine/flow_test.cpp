// Game flow: reset and new game, the timers' handler with the end of a game,
// the speed rule and the settle rule.
#include "platform/virtual/vt.h"
#include "tests/engine/engine_fixture.h"

namespace {

using FlowTest = EngineTest;
using Journal = std::vector<std::string>;

// Gives the byte count of a loaded sound from its RIFF header: the little-endian length in bytes 4
// to 7, plus the 8 bytes that precede what it counts. The tests compare it with the second figure
// the journal shows for sndPlaySoundA, which tells one sound from another. A sound that cannot be
// locked gives -1.
int64_t WaveSize(HGLOBAL wave) {
    const unsigned char *image = static_cast<const unsigned char *>(LockResource(wave));
    if (image == nullptr) return -1;
    uint32_t riff = image[4] | (image[5] << 8) | (image[6] << 16) | (uint32_t(image[7]) << 24);
    return int64_t(riff) + 8;
}

// Looks at the game just as SetUp built it. A piece is already active although no user has started
// a game, which is what separates this state from play.
TEST_F(FlowTest, ConstructionLeavesAttractMode) {
    EXPECT_TRUE(game->active);
    EXPECT_FALSE(game->started);
    EXPECT_FALSE(game->gameOver);
    EXPECT_FALSE(game->userStarted);
    EXPECT_FALSE(game->attractArmed);
    EXPECT_EQ(game->score, 0);
    EXPECT_EQ(game->speedMark, 0);
    for (int i = 0; i < GRID_CELLS; ++i) EXPECT_EQ(game->flashGrid[i], CELL_EMPTY);
    // Both sounds must be present, since later tests work out their expected journal lines from
    // these two handles.
    ASSERT_NE(game->musicWave, (HGLOBAL)NULL);
    ASSERT_NE(game->overWave, (HGLOBAL)NULL);
}

struct NewGameCase {
    int32_t sound;
    bool paused, landed;
};

// Each field that NewGame must reset is first given a value it would not have afterwards, so a
// forgotten reset shows. Pause and landed vary between the cases because they have to come through
// unchanged.
TEST_F(FlowTest, NewGameStartsAfreshAndKeepsPauseAndLanded) {
    const NewGameCase cases[] = {
        {CMD_SOUND_ON, false, false}, {CMD_SOUND_ON, true, true}, {CMD_SOUND_OFF, true, false}};
    for (const NewGameCase &c : cases) {
        SCOPED_TRACE(c.sound);
        Place(PieceOf(2, 0), 3, 12);
        // Stray cells at the floor and in mid-well, which the count of filled cells at the end
        // would reveal if they survived.
        Fill({{0, 18}, {9, 18}, {5, 5}});
        for (int i = 0; i < GRID_CELLS; ++i) game->flashGrid[i] = 2;
        game->score = 4321;
        game->speedMark = 4000;
        game->started = true;
        game->gameOver = true;
        game->active = false;
        game->attractArmed = true;
        game->paused = c.paused;
        game->landed = c.landed;
        game->soundSetting = c.sound;
        ClearJournal();

        game->NewGame(window);

        // The order is part of the check: both timers stop, then any sound stops, and only then
        // may the music start. The stop is expected with the sound setting off as well.
        Journal expected = {"KillTimer 1", "KillTimer 2", "sndPlaySoundA 0 0"};
        // The music is the only call that depends on the setting; the repaint follows in either
        // case.
        if (c.sound == CMD_SOUND_ON) {
            expected.push_back("sndPlaySoundA 13 " + std::to_string(WaveSize(game->musicWave)));
        }
        expected.push_back("InvalidateRect 1");
        EXPECT_EQ(Calls(), expected);
        EXPECT_TRUE(game->active);
        EXPECT_FALSE(game->started);
        EXPECT_FALSE(game->gameOver);
        EXPECT_FALSE(game->userStarted);
        EXPECT_FALSE(game->attractArmed);
        EXPECT_EQ(game->paused, c.paused);
        EXPECT_EQ(game->landed, c.landed);
        EXPECT_EQ(game->score, 0);
        EXPECT_EQ(game->speedMark, 0);
        int filled = 0;
        for (int i = 0; i < GRID_CELLS; ++i) {
            EXPECT_EQ(game->flashGrid[i], CELL_EMPTY);
            filled += game->liveGrid[i] != CELL_EMPTY;
        }
        EXPECT_EQ(filled, 4);  // only the first piece
        // Row 1 is the pivot row in which pieces enter, so this piece is a fresh one and not the L
        // placed in row 12.
        EXPECT_EQ(game->pieceY, 1);
    }
}

// --- The timers' handler ------------------------------------------------------

TEST_F(FlowTest, AttractTimerOnlyRepaints) {
    // The T's top cell lies one row above its pivot, at (4, 4), so finding code 6 there shows that
    // the piece was neither moved nor erased.
    Place(PieceOf(6, 0), 4, 5);
    ClearJournal();
    game->Tick(window, TIMER_ATTRACT);
    EXPECT_EQ(Calls(), Journal({"InvalidateRect 0"}));
    EXPECT_EQ(game->pieceY, 5);
    EXPECT_EQ(At(4, 4), 6);
}

// The gravity and fast-drop timers are put through the same expectations: one row down, and one
// repaint with no other recorded call.
TEST_F(FlowTest, GravityStepFallsOneRow) {
    for (UINT_PTR id : {TIMER_GRAVITY, TIMER_FASTDROP}) {
        SCOPED_TRACE(id);
        Place(PieceOf(6, 0), 4, 5);
        // Set beforehand to show that a successful fall clears it again.
        game->landed = true;
        ClearJournal();
        game->Tick(window, id);
        EXPECT_EQ(Calls(), Journal({"InvalidateRect 0"}));
        EXPECT_EQ(game->pieceY, 6);
        EXPECT_FALSE(game->landed);
        // The T moves from pivot row 5 to row 6 and leaves (4, 4), so a step that stamped without
        // erasing first would leave a 6 behind.
        EXPECT_EQ(At(4, 4), CELL_EMPTY);
        for (const auto &cell : PieceCells()) EXPECT_EQ(At(cell.first, cell.second), 6);
    }
}

// With its pivot in row 17 the T has its lowest cell in row 18, the floor. The step then marks it
// landed and ends any fast drop, timer 3, even though gravity was the timer that fired. The game
// goes on, since the next square has room to enter; the piece stays active and settling is left to
// a later step.
TEST_F(FlowTest, GravityStepFindsThePieceResting) {
    Place(PieceOf(6, 0), 4, 17);
    game->next = PieceOf(0, 0);
    ClearJournal();
    game->Tick(window, TIMER_GRAVITY);
    EXPECT_EQ(Calls(), Journal({"KillTimer 3", "InvalidateRect 0"}));
    EXPECT_TRUE(game->landed);
    EXPECT_TRUE(game->active);
    EXPECT_FALSE(game->gameOver);
    EXPECT_EQ(game->pieceY, 17);
    for (const auto &cell : PieceCells()) EXPECT_EQ(At(cell.first, cell.second), 6);
}

// One way of hearing the end of a game. `sound` and `overLoaded` are the conditions, `stopLoop`
// and `playOver` the calls expected from them.
struct OverCase {
    const char *name;
    int32_t sound;
    bool overLoaded;
    bool stopLoop, playOver;
};

// Stopping the loop depends on the sound setting alone, while the final sound needs both the
// setting and a loaded image. The third case tells the two apart: the loop is stopped but nothing
// is played after the wait.
const OverCase kOver[] = {
    {"sound on", CMD_SOUND_ON, true, true, true},
    {"sound off", CMD_SOUND_OFF, true, false, false},
    {"sound on, game-over sound missing", CMD_SOUND_ON, false, true, false},
    {"sound off, game-over sound missing", CMD_SOUND_OFF, false, false, false},
};

// A resting square in the corner, with a cell in the spawn area.
void LayGameOver(EngineTest *t, Game *game) {
    (void)t;
    // The square with its pivot at (0, 18) covers columns 0 and 1 of rows 17 and 18, so the cells
    // from column 2 on complete row 18. The row is full on purpose, to show that ending a game
    // does not clear it.
    for (int i = 0; i < GRID_CELLS; ++i) game->liveGrid[i] = CELL_EMPTY;
    game->current = PieceOf(0, 0);
    game->pieceX = 0;
    game->pieceY = 18;
    game->Stamp();
    // The next square enters with its pivot on this very cell, so it has no room.
    game->liveGrid[CellIndex(4, 1)] = 3;
    for (int x = 2; x < GRID_COLUMNS; ++x) game->liveGrid[CellIndex(x, 18)] = 5;  // a full row
    game->next = PieceOf(0, 0);
    game->userStarted = true;
    game->started = true;
    game->active = true;
    game->landed = false;
    game->score = 1234;
}

// The game-over position with the case's sound setting, its game-over sound
// taken away when the case has none. Returns that sound, to be put back.
HGLOBAL LayGameOverFor(EngineTest *t, Game *game, const OverCase &c) {
    // The handle is read before it may be set to null, because the caller needs it to work out the
    // expected sound size and to put it back.
    LayGameOver(t, game);
    HGLOBAL overWave = game->overWave;
    if (!c.overLoaded) game->overWave = NULL;
    game->soundSetting = c.sound;
    return overWave;
}

// The end of a game as the case hears it: the loop stopped, the wait, the
// game-over sound.
void AppendEndSounds(Journal *expected, const OverCase &c, HGLOBAL overWave) {
    if (c.stopLoop) expected->push_back("sndPlaySoundA 0 0");
    // The wait is expected in all cases, with or without sound.
    expected->push_back("Sleep 500");
    if (c.playOver) expected->push_back("sndPlaySoundA 4 " + std::to_string(WaveSize(overWave)));
}

// Runs the whole path from a gravity tick: the piece is found resting, the next one has no room,
// and the game ends within the same step.
TEST_F(FlowTest, GameOverByTheGravityStep) {
    for (const OverCase &c : kOver) {
        SCOPED_TRACE(c.name);
        HGLOBAL overWave = LayGameOverFor(this, game, c);
        int32_t before[GRID_CELLS];
        // Taken after the position is laid out and before the tick, so it holds the resting square
        // and the full row.
        for (int i = 0; i < GRID_CELLS; ++i) before[i] = game->liveGrid[i];
        ClearJournal();
        uint32_t start = vt::Now();

        game->Tick(window, TIMER_GRAVITY);

        // Timer 3 is stopped because the piece rests, and timer 1 because the game is over, in
        // that order.
        Journal expected = {"KillTimer 3", "KillTimer 1"};
        AppendEndSounds(&expected, c, overWave);
        expected.push_back("InvalidateRect 0");
        EXPECT_EQ(Calls(), expected);
        // The wait runs on the backend's clock, so it can be measured as well as found in the
        // journal.
        EXPECT_GE(vt::Now() - start, 500u);
        EXPECT_TRUE(game->gameOver);
        EXPECT_FALSE(game->active);
        EXPECT_TRUE(game->landed);
        // The resting piece stays where it is; its full row is not cleared.
        for (int i = 0; i < GRID_CELLS; ++i) EXPECT_EQ(game->liveGrid[i], before[i]) << i;
        EXPECT_EQ(game->score, 1234);
        // Restored before the next case lays out its position, and so that the game is destroyed
        // holding the handle it loaded.
        game->overWave = overWave;
    }
}

// The bar covers the rows from barRow - 1 to barRow + 2. With barRow 2 that is rows 1 to 4, which
// takes in (4, 1), a cell of the entering square; with barRow 3 it is rows 2 to 5, just clear of
// it.
struct RestCase {
    const char *name;
    int barRow;   // pivot row of an upright bar in column 4, resting on (4, barRow + 3)
    Cells other;  // further settled cells
    bool over;
};

// The room test is made with the resting piece stamped: a piece that itself
// reaches into the next piece's cells ends the game.
const RestCase kRest[] = {
    {"bar reaching into the square's cells", 2, {}, true},
    {"bar just below them", 3, {}, false},
    {"bar below, a settled cell in them", 3, {{5, 0}}, true},
};

TEST_F(FlowTest, GravityStepTestsRoomWithTheRestingPieceInPlace) {
    for (const RestCase &c : kRest) {
        SCOPED_TRACE(c.name);
        Place(PieceOf(1, 0), 4, c.barRow);
        // The support under the bar, without which the tick would simply move it down a row.
        Fill({{4, c.barRow + 3}});
        Fill(c.other);
        game->next = PieceOf(0, 0);  // enters at (4, 0) (4, 1) (5, 0) (5, 1)
        // With sound off, the end of the game shows only as a stopped timer and the wait, which
        // keeps the expected lists short.
        game->soundSetting = CMD_SOUND_OFF;
        ClearJournal();
        game->Tick(window, TIMER_GRAVITY);
        Journal expected = {"KillTimer 3"};
        if (c.over) {
            expected.push_back("KillTimer 1");
            expected.push_back("Sleep 500");
        }
        expected.push_back("InvalidateRect 0");
        EXPECT_EQ(Calls(), expected);
        EXPECT_EQ(game->gameOver, c.over);
        EXPECT_EQ(game->active, !c.over);
        EXPECT_TRUE(game->landed);
        EXPECT_EQ(game->pieceY, c.barRow);
        // The bar is still stamped with its own code after the room test, whichever way that test
        // went.
        for (const auto &cell : PieceCells()) EXPECT_EQ(At(cell.first, cell.second), 1);
    }
}

// The other tests take the expected size from the game's own handle and would pass if the wrong
// sound had been loaded into it. The literal size here ties the handle to one particular sound.
TEST_F(FlowTest, GameOverSoundIsTheGameOverResource) {
    LayGameOver(this, game);
    ClearJournal();
    game->Tick(window, TIMER_GRAVITY);
    Journal calls = Calls();
    // Six calls: timers 3 and 1 stopped, the loop stopped, the wait, the sound, the repaint. That
    // puts the sound at index 4.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[4], "sndPlaySoundA 4 1510");
}

// EndGame alone, as the settle step uses it: the end of the game and its
// sounds, and nothing else.
TEST_F(FlowTest, EndGameIsOneOperation) {
    // Compared with the gravity step, the KillTimer 3, the landed mark and the repaint are absent
    // here, as they belong to the caller.
    for (const OverCase &c : kOver) {
        SCOPED_TRACE(c.name);
        HGLOBAL overWave = LayGameOverFor(this, game, c);
        game->landed = false;
        Snapshot before(*game);
        ClearJournal();

        game->EndGame(window);

        Journal expected = {"KillTimer 1"};
        AppendEndSounds(&expected, c, overWave);
        EXPECT_EQ(Calls(), expected);
        EXPECT_TRUE(game->gameOver);
        EXPECT_FALSE(game->active);
        EXPECT_FALSE(game->landed);
        for (int i = 0; i < GRID_CELLS; ++i) EXPECT_EQ(game->liveGrid[i], before.grid[i]);
        EXPECT_EQ(game->score, before.score);
        EXPECT_EQ(game->pieceX, before.pieceX);
        EXPECT_EQ(game->pieceY, before.pieceY);
        EXPECT_EQ(game->userStarted, before.userStarted);
        EXPECT_EQ(game->started, before.started);
        game->overWave = overWave;
    }
}

// --- Speed ------------------------------------------------------------------------

struct SpeedCase {
    int32_t score, mark;
    int interval;  // 0: nothing happens
};

// The interval changes only when score and mark lie in different thousands, and it is 1000 ms less
// 80 for each unit of the thousands digit. So 3020 after 980 gives 1000 - 3 * 80 = 760, skipping
// levels in one go. At 10000 the digit is 0 again and the speed returns to 1000 ms. A score below
// its mark, 500 after 1500, counts as a change too.
const SpeedCase kSpeed[] = {
    {0, 0, 0},           {999, 0, 0},         {1000, 0, 920},    {2000, 1000, 840},
    {3000, 2000, 760},   {4000, 3000, 680},   {5000, 4000, 600}, {6000, 5000, 520},
    {7000, 6000, 440},   {8000, 7000, 360},   {9000, 8000, 280}, {10000, 9000, 1000},
    {1999, 1000, 0},     {3020, 980, 760},    {500, 1500, 1000}, {19002, 18998, 280},
    {99999, 98000, 280}, {11000, 10000, 920},
};

TEST_F(FlowTest, SpeedLevels) {
    for (const SpeedCase &c : kSpeed) {
        SCOPED_TRACE(std::to_string(c.score) + " after " + std::to_string(c.mark));
        game->score = c.score;
        game->speedMark = c.mark;
        ClearJournal();
        game->UpdateSpeed(window);
        if (c.interval == 0) {
            EXPECT_EQ(Calls(), Journal());
            EXPECT_EQ(game->speedMark, c.mark);
        } else {
            EXPECT_EQ(Calls(),
                      Journal({"KillTimer 1", "SetTimer 1 " + std::to_string(c.interval)}));
            // The mark takes the exact score and not the rounded thousand, so 3020 leaves 3020.
            EXPECT_EQ(game->speedMark, c.score);
        }
    }
}

// Gravity at the speed of level 9, then a pause and a resume: the fall goes
// on at 1000 ms until the score enters a new thousand.
TEST_F(FlowTest, ResumeRunsAtOneSecond) {
    Place(PieceOf(1, 0), 5, 1);
    game->score = 9000;
    game->speedMark = 8000;
    // From 8000 to 9000 the interval becomes 280 ms, so a wait of 290 ms holds exactly one fall.
    game->UpdateSpeed(window);
    uint32_t t0 = vt::Now();
    vt::Pump(t0 + 290);
    EXPECT_EQ(game->pieceY, 2);
    game->OnKey(window, VK_ESCAPE);
    vt::Pump(t0 + 2000);
    EXPECT_EQ(game->pieceY, 2);  // paused
    game->OnKey(window, VK_ESCAPE);
    EXPECT_FALSE(game->paused);
    ClearJournal();
    // 9500 and the mark of 9000 share a thousand, so UpdateSpeed leaves the timer alone and the
    // pace set by the resume goes on.
    game->score = 9500;
    game->UpdateSpeed(window);  // same thousand: the interval stays
    EXPECT_EQ(Calls(), Journal());
    // The resume came at t0 + 2000, so the next falls are due at t0 + 3000 and t0 + 4000. The
    // checks stand 10 ms to either side of the first.
    vt::Pump(t0 + 2990);
    EXPECT_EQ(game->pieceY, 2);
    vt::Pump(t0 + 3010);
    EXPECT_EQ(game->pieceY, 3);
    vt::Pump(t0 + 4010);
    EXPECT_EQ(game->pieceY, 4);
}

// A fast drop moves the piece every 20 ms until it rests, then stops itself.
TEST_F(FlowTest, FastDropRunsUntilRest) {
    Place(PieceOf(1, 0), 5, 1);
    uint32_t t0 = vt::Now();
    game->OnKey(window, VK_DOWN);
    // The key press itself moves the piece one row, before any timer fires.
    EXPECT_EQ(game->pieceY, 2);
    vt::Pump(t0 + 110);
    // Five steps fit into 110 ms, at 20, 40, 60, 80 and 100, which takes the pivot from row 2 to
    // row 7.
    EXPECT_EQ(game->pieceY, 7);
    vt::Pump(t0 + 1000);
    EXPECT_EQ(game->pieceY, 16);  // upright bar on the floor: rows 15 to 18
    EXPECT_TRUE(game->landed);
    std::vector<vt::Call> kills = vt::JournalOf("KillTimer");
    ASSERT_FALSE(kills.empty());
    EXPECT_EQ(kills.back().args, std::vector<int64_t>({3}));
    // Row 16 is reached 14 steps after row 2, at 280 ms, and the tick at 300 ms finds the bar
    // resting and stops the timer. The limit of 320 ms leaves one step to spare.
    EXPECT_LE(kills.back().time, t0 + 20 * 16);
}

// --- The settle rule -----------------------------------------------------------

struct SettleCase {
    const char *name;
    Cells open;  // empty cells around an L with its pivot at (4, 10); all others filled
    bool landed, gameOver;
    bool due;
};

// The L covers (4,9) (4,10) (4,11) (5,11).
const Cells kFall = {{4, 12}, {5, 12}};
// Each list opens just the cells that one move needs beyond those the L already covers. Shifted
// right, the L would cover (5,9) (5,10) (5,11) (6,11); (5,11) is its own foot, so three cells
// remain to be opened.
const Cells kRight = {{5, 9}, {5, 10}, {6, 11}};
const Cells kLeft = {{3, 9}, {3, 10}, {3, 11}};
const Cells kTurn = {{5, 10}, {3, 10}, {3, 11}};
const Cells kTurnBack = {{3, 10}, {5, 10}, {5, 9}};

// A piece is due to settle when the game is not over, it cannot fall, and it either has landed or
// has no shift or turn left. Room to fall outweighs the landed mark, and a finished game outweighs
// everything.
const SettleCase kSettle[] = {
    {"can fall", kFall, false, false, false},
    {"can fall, landed", kFall, true, false, false},
    {"can shift right", kRight, false, false, false},
    {"can shift right, landed", kRight, true, false, true},
    {"can shift left", kLeft, false, false, false},
    {"can shift left, landed", kLeft, true, false, true},
    {"can turn", kTurn, false, false, false},
    {"can turn, landed", kTurn, true, false, true},
    {"can turn back", kTurnBack, false, false, false},
    {"can turn back, landed", kTurnBack, true, false, true},
    {"boxed in", {}, false, false, true},
    {"boxed in, landed", {}, true, false, true},
    {"boxed in, game over", {}, true, true, false},
    {"can shift, game over", kRight, true, true, false},
};

// SettleDue only answers a question, so after it the well, the position, the offsets and the
// journal must all be as they were, even though it has to consider moves and turns.
TEST_F(FlowTest, SettleRule) {
    for (const SettleCase &c : kSettle) {
        SCOPED_TRACE(c.name);
        Place(PieceOf(2, 0), 4, 10);
        FillAllBut(c.open);
        game->landed = c.landed;
        game->gameOver = c.gameOver;
        Snapshot before(*game);
        ClearJournal();
        EXPECT_EQ(game->SettleDue(), c.due);
        for (int i = 0; i < GRID_CELLS; ++i) ASSERT_EQ(game->liveGrid[i], before.grid[i]) << i;
        EXPECT_EQ(game->pieceX, 4);
        EXPECT_EQ(game->pieceY, 10);
        EXPECT_EQ(game->landed, c.landed);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(game->current.cells[i].dx, before.current.cells[i].dx);
            EXPECT_EQ(game->current.cells[i].dy, before.current.cells[i].dy);
        }
        EXPECT_EQ(Calls(), Journal());
    }
}

// A square can always "turn", so it settles only after a gravity step.
TEST_F(FlowTest, BoxedSquareWaitsForTheGravityStep) {
    Place(PieceOf(0, 0), 4, 10);
    FillAllBut({});
    // An L boxed in like this would be due at once, but the square's turn still counts as a move
    // left to it.
    game->landed = false;
    EXPECT_FALSE(game->SettleDue());
    game->landed = true;
    EXPECT_TRUE(game->SettleDue());
}

}  // namespace
