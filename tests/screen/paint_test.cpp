// The paint cycle: what each branch draws, in which frames, and how it
// advances the game (timers, speed rule, settling, the end of a game).
#include <cstring>

#include "tests/screen/screen_fixture.h"

namespace screentest {
namespace {

const int kPanelBlits = 8;
const int kPreviewBlits = 19;
const int kGridBlits = 190;

std::vector<vt::Call> Named(const std::vector<vt::Call> &calls, const std::string &name) {
    std::vector<vt::Call> out;
    for (const vt::Call &c : calls)
        if (c.name == name) out.push_back(c);
    return out;
}

// A well whose falling piece, an upright bar in column 0 (rows 15 to 18),
// can neither fall, shift nor turn, so the next paint settles it. Rows 17
// and 18 are full when `fullRows` is set; rows 15 and 16 hold a few cells.
class SettleTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        EnterPlay();
        ClearWell();
        PlacePiece(1, 0, 16);
        SetNext(0, 0);
        game->score = 305;
        game->speedMark = 0;
    }
    void BuildWell(bool fullRows) {
        FillRow(18, 1, fullRows ? 9 : 8, 2);
        FillRow(17, 1, fullRows ? 9 : 8, 2);
        FillRow(16, 1, 4, 5);
        SetCell(9, 15, 4);
        std::memcpy(before, game->liveGrid, sizeof(before));
    }
    int32_t before[GRID_CELLS];
};

TEST_F(SettleTest, FullRowsFlashFourFramesThenVanish) {
    BuildWell(true);
    int32_t marked[GRID_CELLS];
    std::memcpy(marked, before, sizeof(marked));
    for (int x = 0; x < GRID_COLUMNS; ++x) {
        marked[CellIndex(x, 17)] = CELL_FLASH;
        marked[CellIndex(x, 18)] = CELL_FLASH;
    }
    // After the removal rows 15 and 16 have moved down two rows and the
    // square has entered at the spawn point.
    int32_t after[GRID_CELLS];
    for (int32_t i = 0; i < GRID_CELLS; ++i) after[i] = CELL_EMPTY;
    for (int x = 0; x < GRID_COLUMNS; ++x) {
        after[CellIndex(x, 17)] = before[CellIndex(x, 15)];
        after[CellIndex(x, 18)] = before[CellIndex(x, 16)];
    }
    after[CellIndex(4, 0)] = after[CellIndex(4, 1)] = 0;
    after[CellIndex(5, 0)] = after[CellIndex(5, 1)] = 0;
    // The settle happens in second 1700000001, whose draws 28466 and 11775
    // make the new next piece an S turned three times.
    ASSERT_LT(vt::Now() % 1000, 800u);
    vt::SetCalendarTime(1700000001 - vt::Now() / 1000);
    const PieceCell newNext[4] = {{-1, 0}, {0, 0}, {0, -1}, {1, -1}};

    vt::ClearJournal();
    std::vector<vt::Frame> frames = PaintFrames();

    std::vector<vt::Call> sleeps = vt::JournalOf("Sleep");
    ASSERT_EQ(sleeps.size(), 4u);
    for (const vt::Call &s : sleeps) EXPECT_EQ(s.args[0], 20);
    ASSERT_EQ(frames.size(), 5u) << "one frame before each wait and one at the end";
    const int32_t *expected[4] = {marked, before, marked, before};
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE(::testing::Message() << "flash frame " << f);
        EXPECT_TRUE(WellShows(frames[f], Sheet(), expected[f]));
        EXPECT_EQ(frames[f].time, frames[0].time + 20u * f);
        // The panel still shows the score from before the settle.
        EXPECT_TRUE(ShowsRegion(frames[f], DIGITS_X + 2 * DIGIT_STEP, DIGITS_Y, Sheet(),
                                3 * DIGIT_WIDTH, SHEET_DIGIT_Y, DIGIT_STEP, DIGIT_HEIGHT));
        EXPECT_TRUE(ShowsRegion(frames[f], DIGITS_X + 4 * DIGIT_STEP, DIGITS_Y, Sheet(),
                                5 * DIGIT_WIDTH, SHEET_DIGIT_Y, DIGIT_WIDTH, DIGIT_HEIGHT));
    }
    EXPECT_TRUE(WellShows(frames[4], Sheet(), after));
    EXPECT_EQ(0, std::memcmp(game->liveGrid, after, sizeof(after)));
    EXPECT_EQ(game->score, 305 + 50 + 2);
    // 00357: the redraw after the settle shows the new score.
    EXPECT_TRUE(ShowsRegion(frames[4], DIGITS_X + 3 * DIGIT_STEP, DIGITS_Y, Sheet(),
                            5 * DIGIT_WIDTH, SHEET_DIGIT_Y, DIGIT_STEP, DIGIT_HEIGHT));
    EXPECT_TRUE(ShowsRegion(frames[4], DIGITS_X + 4 * DIGIT_STEP, DIGITS_Y, Sheet(),
                            7 * DIGIT_WIDTH, SHEET_DIGIT_Y, DIGIT_WIDTH, DIGIT_HEIGHT));
    // The falling piece is now the square at the spawn point, and a new next
    // piece has been drawn after it came in.
    EXPECT_EQ(game->current.kind, 0);
    EXPECT_EQ(game->pieceX, 4);
    EXPECT_EQ(game->pieceY, 1);
    EXPECT_EQ(game->next.kind, 4);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(game->next.cells[c].dx, newNext[c].dx) << "cell " << c;
        EXPECT_EQ(game->next.cells[c].dy, newNext[c].dy) << "cell " << c;
    }
    // The redraw shows it in the preview; during the flash the old square.
    for (const PieceCell &c : newNext) {
        EXPECT_TRUE(ShowsRegion(frames[4], PREVIEW_PIVOT_X + TILE_SIZE * c.dx,
                                PREVIEW_PIVOT_Y + TILE_SIZE * c.dy, Sheet(), TILE_SIZE * 4,
                                SHEET_TILE_Y, TILE_SIZE, TILE_SIZE));
    }
    EXPECT_TRUE(ShowsRegion(frames[0], PREVIEW_PIVOT_X + TILE_SIZE, PREVIEW_PIVOT_Y, Sheet(), 0,
                            SHEET_TILE_Y, TILE_SIZE, TILE_SIZE));

    std::vector<vt::Call> ends = vt::JournalOf("EndPaint");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].args[0], 2 * (kPanelBlits + kPreviewBlits + kGridBlits) + 4 * kGridBlits);
}

TEST_F(SettleTest, NoFullRowMeansNoFlashAndNoWait) {
    BuildWell(false);
    int32_t after[GRID_CELLS];
    std::memcpy(after, before, sizeof(after));
    after[CellIndex(4, 0)] = after[CellIndex(4, 1)] = 0;
    after[CellIndex(5, 0)] = after[CellIndex(5, 1)] = 0;

    vt::ClearJournal();
    std::vector<vt::Frame> frames = PaintFrames();

    EXPECT_EQ(vt::JournalOf("Sleep").size(), 0u);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(WellShows(frames[0], Sheet(), after));
    EXPECT_EQ(game->score, 305 + 2);
    std::vector<vt::Call> ends = vt::JournalOf("EndPaint");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].args[0], 2 * (kPanelBlits + kPreviewBlits + kGridBlits));
}

TEST_F(SettleTest, NoRoomForTheNextPieceEndsTheGameWithoutSettling) {
    BuildWell(true);
    // A settled cell where the square would enter. No gravity step has seen
    // the bar resting (landed is off), so only the paint can find this.
    SetCell(5, 1, 3);
    std::memcpy(before, game->liveGrid, sizeof(before));
    int32_t flashBefore[GRID_CELLS];
    std::memcpy(flashBefore, game->flashGrid, sizeof(flashBefore));
    Piece current = game->current;
    Piece next = game->next;

    vt::ClearJournal();
    std::vector<vt::Frame> frames = PaintFrames();

    EXPECT_TRUE(game->gameOver);
    EXPECT_FALSE(game->active);
    EXPECT_TRUE(game->landed);
    EXPECT_EQ(0, std::memcmp(game->liveGrid, before, sizeof(before))) << "cells changed";
    EXPECT_EQ(0, std::memcmp(game->flashGrid, flashBefore, sizeof(flashBefore)));
    EXPECT_EQ(game->score, 305);
    EXPECT_EQ(0, std::memcmp(&game->current, &current, sizeof(current)));
    EXPECT_EQ(0, std::memcmp(&game->next, &next, sizeof(next)));
    EXPECT_EQ(game->pieceX, 0);
    EXPECT_EQ(game->pieceY, 16);

    const std::vector<vt::Call> &journal = vt::Journal();
    EXPECT_EQ(CountCalls(journal, "KillTimer", 1), 1);
    EXPECT_EQ(CountCalls(journal, "Sleep", 500), 1);
    EXPECT_EQ(CountCalls(journal, "Sleep", 20), 0);
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(WellShows(frames.back(), Sheet(), before));
    // The paint still draws the window again after the settle step.
    std::vector<vt::Call> ends = vt::JournalOf("EndPaint");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].args[0], 2 * (kPanelBlits + kPreviewBlits + kGridBlits));

    // From here on paints only draw.
    vt::ClearJournal();
    PaintNow();
    EXPECT_EQ(0, std::memcmp(game->liveGrid, before, sizeof(before)));
    EXPECT_EQ(CountCalls(vt::Journal(), "Sleep"), 0);
    EXPECT_EQ(CountCalls(vt::Journal(), "SetTimer"), 0);
}

TEST_F(SettleTest, PieceThatCanStillShiftWaitsForTheGravityStep) {
    BuildWell(true);
    for (int y = 15; y <= 18; ++y) SetCell(1, y, CELL_EMPTY);  // room to the right
    std::memcpy(before, game->liveGrid, sizeof(before));
    vt::ClearJournal();
    PaintNow();
    EXPECT_EQ(0, std::memcmp(game->liveGrid, before, sizeof(before)));
    EXPECT_EQ(game->score, 305);

    game->landed = true;  // as a gravity step would leave it
    PaintNow();
    EXPECT_EQ(game->score, 305 + 2);
}

// Pad clicks act while paused, so a piece can settle during a pause. When
// that takes the score into a new thousand, the next paint's speed rule arms
// gravity again although the game stays paused and keys stay ignored.
TEST_F(SettleTest, SettleDuringAPauseRearmsGravityAtTheNewThousand) {
    BuildWell(false);
    game->score = 998;
    game->paused = true;

    vt::ClearJournal();
    PaintNow();  // the boxed bar settles: 998 + 2
    ASSERT_EQ(game->score, 1000);
    EXPECT_EQ(CountCalls(vt::Journal(), "SetTimer"), 0) << "the settle paint itself";

    vt::ClearJournal();
    PaintNow();
    std::vector<vt::Call> timers = vt::JournalOf("SetTimer");
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].args, std::vector<int64_t>({1, 920}));
    EXPECT_EQ(CountCalls(vt::Journal(), "KillTimer", 1), 1);
    EXPECT_TRUE(game->paused);
    EXPECT_EQ(game->speedMark, 1000);

    // Gravity runs while paused; Left is still ignored.
    int32_t y = game->pieceY;
    vt::Pump(vt::Now() + 930);
    EXPECT_EQ(game->pieceY, y + 1);
    int32_t x = game->pieceX;
    game->OnKey(window, VK_LEFT);
    EXPECT_EQ(game->pieceX, x);
}

// Escape as the very first input pauses without a repaint; the next paint
// still starts play and arms gravity at 1000 ms, and Escape then resumes.
TEST_F(ScreenFixture, EscapeFirstThenAPaintArmsGravityWhilePaused) {
    PaintNow();  // attract: timer 2 runs
    vt::ClearJournal();
    game->OnKey(window, VK_ESCAPE);
    EXPECT_TRUE(game->userStarted);
    EXPECT_TRUE(game->paused);
    EXPECT_EQ(CountCalls(vt::Journal(), "KillTimer", 2), 1);
    EXPECT_EQ(CountCalls(vt::Journal(), "InvalidateRect"), 0);
    vt::Pump(vt::Now() + 1000);
    EXPECT_EQ(CountCalls(vt::Journal(), "BeginPaint"), 0) << "the well stays as last drawn";

    vt::ClearJournal();
    PaintNow();  // as when the window is uncovered
    EXPECT_TRUE(game->started);
    std::vector<vt::Call> timers = vt::JournalOf("SetTimer");
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].args, std::vector<int64_t>({1, 1000}));
    EXPECT_TRUE(game->paused);

    vt::ClearJournal();
    game->OnKey(window, VK_ESCAPE);
    EXPECT_FALSE(game->paused);
    timers = vt::JournalOf("SetTimer");
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].args, std::vector<int64_t>({1, 1000}));
}

// An input between a new game and its first paint starts play at once: that
// paint is already one of play, and the blink is never armed.
TEST_F(ScreenFixture, InputBeforeTheFirstPaintSkipsTheBlink) {
    game->NewGame(window);
    vt::ClearJournal();
    game->OnKey(window, VK_LEFT);
    PaintNow();
    const std::vector<vt::Call> &journal = vt::Journal();
    EXPECT_EQ(CountCalls(journal, "SetTimer", 2), 0);
    EXPECT_EQ(CountCalls(journal, "Sleep"), 0) << "no blink";
    std::vector<vt::Call> timers = vt::JournalOf("SetTimer");
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].args, std::vector<int64_t>({1, 1000}));
    EXPECT_TRUE(game->started);
    EXPECT_FALSE(game->attractArmed);
    EXPECT_EQ(game->pieceX, 3) << "Left acted before the paint";
}

// The copies of one paint as (x, y, w, h, sx, sy), in the order they must be
// made, written out from the window's layout rather than from the code.
using Blit = std::vector<int64_t>;

void AddPanel(std::vector<Blit> &out, int32_t score) {
    out.push_back({145, 15, 94, 39, 1, 157});   // title graphic
    out.push_back({145, 135, 51, 19, 1, 119});  // score label
    const int divisors[5] = {10000, 1000, 100, 10, 1};
    for (int n = 0; n < 5; ++n) {
        int d = (score / divisors[n]) % 10;
        out.push_back({170 + 12 * n, 155, 13, 17, 13 * d, 139});
    }
    out.push_back({145, 175, 90, 90, 0, 28});  // control pad
}

void AddPreview(std::vector<Blit> &out, const Piece &next) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 5; ++j) out.push_back({166 + 14 * i, 61 + 14 * j, 14, 14, 0, 14});
    for (const PieceCell &c : next.cells)
        out.push_back({180 + 14 * c.dx, 89 + 14 * c.dy, 14, 14, 14 * next.kind, 0});
}

void AddGrid(std::vector<Blit> &out, const int32_t *grid) {
    for (int y = 0; y < 19; ++y) {
        for (int x = 0; x < 10; ++x) {
            int32_t code = grid[x * 19 + y];
            out.push_back({3 + 14 * x, 2 + 14 * y, 14, 14, code == -1 ? 112 : 14 * code, 0});
        }
    }
}

void StartBlitJournal() {
    vt::ClearJournal();
    vt::JournalBlits(true);
}

std::vector<Blit> JournalledBlits() {
    vt::JournalBlits(false);
    std::vector<Blit> out;
    for (const vt::Call &c : vt::JournalOf("BitBlt")) out.push_back(c.args);
    return out;
}

TEST_F(ScreenFixture, CopiesComeInTheirOrder) {
    // Attract: panel, preview, the blank flash grid, then the live grid.
    game->score = 4075;
    int32_t blank[GRID_CELLS];
    for (int32_t i = 0; i < GRID_CELLS; ++i) blank[i] = CELL_EMPTY;
    std::vector<Blit> want;
    AddPanel(want, 4075);
    AddPreview(want, game->next);
    AddGrid(want, blank);
    AddGrid(want, game->liveGrid);
    StartBlitJournal();
    PaintNow();
    EXPECT_EQ(JournalledBlits(), want) << "attract paint";

    // Play, the piece in mid-air: panel, preview, the live grid once. A
    // settled cell of each kind and a turned next piece make every source
    // column and every preview offset count.
    EnterPlay();
    game->speedMark = game->score;
    for (int32_t k = 0; k < PIECE_KINDS; ++k) SetCell(k, 18, k);
    SetNext(2, 3);
    want.clear();
    AddPanel(want, 4075);
    AddPreview(want, game->next);
    AddGrid(want, game->liveGrid);
    StartBlitJournal();
    PaintNow();
    EXPECT_EQ(JournalledBlits(), want) << "play paint";
}

TEST_F(ScreenFixture, AttractPaintBlinksAndArmsTimerTwoOncePerReset) {
    int32_t live[GRID_CELLS];
    std::memcpy(live, game->liveGrid, sizeof(live));
    int32_t blank[GRID_CELLS];
    for (int32_t i = 0; i < GRID_CELLS; ++i) blank[i] = CELL_EMPTY;

    for (int paint = 0; paint < 3; ++paint) {
        SCOPED_TRACE(paint);
        vt::ClearJournal();
        std::vector<vt::Frame> frames = PaintFrames();
        const std::vector<vt::Call> &journal = vt::Journal();
        // Only the first paint after the reset arms the blink; uncovering
        // the window later only draws.
        EXPECT_EQ(CountCalls(journal, "SetTimer", 2), paint == 0 ? 1 : 0);
        std::vector<vt::Call> timers = Named(journal, "SetTimer");
        if (paint == 0) {
            ASSERT_EQ(timers.size(), 1u);
            EXPECT_EQ(timers[0].args[1], 400);
        }
        std::vector<vt::Call> sleeps = Named(journal, "Sleep");
        ASSERT_EQ(sleeps.size(), 2u);
        EXPECT_EQ(sleeps[0].args[0], 20);
        EXPECT_EQ(sleeps[1].args[0], 20);
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_TRUE(WellShows(frames[0], Sheet(), blank)) << "the well empty for 20 ms";
        EXPECT_TRUE(WellShows(frames[1], Sheet(), live)) << "then with the waiting piece";
        EXPECT_TRUE(WellShows(frames[2], Sheet(), live));
        EXPECT_EQ(frames[1].time, frames[0].time + 20);
    }
    EXPECT_TRUE(game->attractArmed);

    // Timer 2's own repaints draw the blink without arming it again.
    vt::ClearJournal();
    vt::Pump(vt::Now() + 1000);
    EXPECT_GE(CountCalls(vt::Journal(), "BeginPaint"), 2);
    EXPECT_EQ(CountCalls(vt::Journal(), "SetTimer"), 0);

    // A new game arms it again at its first paint.
    game->NewGame(window);
    vt::ClearJournal();
    PaintNow();
    EXPECT_EQ(CountCalls(vt::Journal(), "SetTimer", 2), 1);
}

TEST_F(ScreenFixture, FirstPaintOfPlayArmsGravityWithoutTheSpeedRule) {
    PaintNow();          // attract
    game->score = 3000;  // a speed level the rule would act on
    game->speedMark = 0;
    vt::ClearJournal();
    vt::KeyDown(vt::Now() + 5, VK_UP);
    vt::KeyUp(vt::Now() + 6, VK_UP);
    vt::Pump(vt::Now() + 10);
    ASSERT_TRUE(game->userStarted);
    EXPECT_TRUE(game->started);
    EXPECT_TRUE(game->active);
    std::vector<vt::Call> timers = vt::JournalOf("SetTimer");
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].args[0], 1);
    EXPECT_EQ(timers[0].args[1], 1000);
    EXPECT_EQ(CountCalls(vt::Journal(), "KillTimer", 1), 0);
    EXPECT_EQ(game->speedMark, 0);

    // The next paint applies it: level 3 gives 760 ms.
    vt::ClearJournal();
    PaintNow();
    std::vector<vt::Call> kills = vt::JournalOf("KillTimer");
    timers = vt::JournalOf("SetTimer");
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(kills[0].args[0], 1);
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].args[0], 1);
    EXPECT_EQ(timers[0].args[1], 760);
    EXPECT_EQ(game->speedMark, 3000);
}

TEST_F(ScreenFixture, PaintsAfterGameOverChangeNothing) {
    EnterOver();
    for (int x = 0; x < GRID_COLUMNS; ++x) FillRow(18 - x % 3, x, x, x % 7);
    FillRow(17, 0, 9, 4);  // a full row, never settled after the end
    game->Stamp();
    game->score = 4321;
    game->speedMark = 0;
    struct {
        int32_t liveGrid[GRID_CELLS];
        int32_t flashGrid[GRID_CELLS];
        Piece next;
    } saved;
    std::memcpy(saved.liveGrid, game->liveGrid, sizeof(saved.liveGrid));
    std::memcpy(saved.flashGrid, game->flashGrid, sizeof(saved.flashGrid));
    saved.next = game->next;

    vt::ClearJournal();
    std::vector<vt::Frame> frames;
    vt::OnPresent([&frames](const vt::Frame &f) { frames.push_back(f); });
    for (int i = 0; i < 3; ++i) PaintNow();
    vt::OnPresent(nullptr);

    EXPECT_EQ(0, std::memcmp(game->liveGrid, saved.liveGrid, sizeof(saved.liveGrid)));
    EXPECT_EQ(0, std::memcmp(game->flashGrid, saved.flashGrid, sizeof(saved.flashGrid)));
    EXPECT_EQ(game->score, 4321);
    EXPECT_EQ(game->speedMark, 0);
    EXPECT_EQ(0, std::memcmp(&game->next, &saved.next, sizeof(saved.next)));
    EXPECT_TRUE(game->gameOver);
    const std::vector<vt::Call> &journal = vt::Journal();
    EXPECT_EQ(CountCalls(journal, "SetTimer"), 0);
    EXPECT_EQ(CountCalls(journal, "KillTimer"), 0);
    EXPECT_EQ(CountCalls(journal, "Sleep"), 0);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_TRUE(WellShows(frames[0], Sheet(), saved.liveGrid));
    EXPECT_EQ(frames[0].pixels, frames[1].pixels);
    EXPECT_EQ(frames[0].pixels, frames[2].pixels);
}

TEST_F(ScreenFixture, EachPaintCreatesAndDeletesOneDeviceContext) {
    EnterPlay();  // the piece is in mid-air: nothing settles
    const int dcs = vt::LiveDCs();
    const int bitmaps = vt::LiveBitmaps();
    vt::ClearJournal();
    for (int i = 0; i < 1000; ++i) PaintNow();
    EXPECT_EQ(vt::LiveDCs(), dcs);
    EXPECT_EQ(vt::LiveBitmaps(), bitmaps);

    // Within every paint: one memory DC, the sheet selected in and the old
    // bitmap back out, the DC deleted before the paint ends.
    int paints = 0, created = 0, deleted = 0, selected = 0;
    bool inPaint = false;
    for (const vt::Call &c : vt::Journal()) {
        if (c.name == "BeginPaint") {
            ASSERT_FALSE(inPaint);
            inPaint = true;
            created = deleted = selected = 0;
        } else if (c.name == "CreateCompatibleDC") {
            ASSERT_TRUE(inPaint);
            ++created;
        } else if (c.name == "SelectObject") {
            ASSERT_TRUE(inPaint);
            ++selected;
        } else if (c.name == "DeleteDC") {
            ASSERT_TRUE(inPaint);
            ++deleted;
        } else if (c.name == "EndPaint") {
            ASSERT_TRUE(inPaint);
            inPaint = false;
            ++paints;
            ASSERT_EQ(created, 1);
            ASSERT_EQ(selected, 2);
            ASSERT_EQ(deleted, 1);
            ASSERT_EQ(c.args[0], kPanelBlits + kPreviewBlits + kGridBlits);
        }
    }
    EXPECT_EQ(paints, 1000);
}

}  // namespace
}  // namespace screentest
