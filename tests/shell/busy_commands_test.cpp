// Menu choices made while the program is busy in a wait, or while a box is
// open. Each case runs the program once to find when the wait or the box
// happens, then again with a choice of the monochrome scheme in its middle:
// both runs are the same up to that moment.
#include <windows.h>

#include "engine/game.h"
#include "res/resource.h"
#include "tests/shell/program_fixture.h"

namespace {

// A span of virtual time found in the first run's journal.
struct Span {
    uint32_t from = 0;
    uint32_t to = 0;
    size_t journalEnd = 0;  // index of the first call after the span
};

// The 500 ms wait at the end of a game.
bool GameOverWait(const std::vector<vt::Call> &journal, Span *span) {
    for (size_t i = 0; i < journal.size(); ++i) {
        const vt::Call &c = journal[i];
        if (c.name == "Sleep" && c.args == std::vector<int64_t>{GAME_OVER_PAUSE_MS}) {
            *span = {c.time, c.time + GAME_OVER_PAUSE_MS, i + 1};
            return true;
        }
    }
    return false;
}

// The first paint with the four frames of a row flash.
bool RowFlash(const std::vector<vt::Call> &journal, Span *span) {
    size_t begin = 0;
    int sleeps = 0;
    for (size_t i = 0; i < journal.size(); ++i) {
        const vt::Call &c = journal[i];
        if (c.name == "BeginPaint") {
            begin = i;
            sleeps = 0;
        } else if (c.name == "Sleep" && c.args == std::vector<int64_t>{FRAME_MS}) {
            if (++sleeps == 4) {
                *span = {journal[begin].time, c.time + FRAME_MS, i + 1};
                return true;
            }
        }
    }
    return false;
}

// The High Score box at the end of a game, open for the box delay.
const uint32_t kBoxMs = 1000;
bool HighScoreBox(const std::vector<vt::Call> &journal, Span *span) {
    for (size_t i = 0; i < journal.size(); ++i) {
        const vt::Call &c = journal[i];
        if (c.name == "MessageBoxA" && c.caption == "High Score") {
            *span = {c.time, c.time + kBoxMs, i + 1};
            return true;
        }
    }
    return false;
}

struct BusyCase {
    const char *what;
    bool fillBottomRow;  // the first piece to settle then clears a row
    bool (*find)(const std::vector<vt::Call> &, Span *);
    bool applied;
    friend void PrintTo(const BusyCase &c, std::ostream *os) { *os << c.what; }
};

class ChoiceWhileBusy : public ProgramTest, public ::testing::WithParamInterface<BusyCase> {
  protected:
    // One run: pieces dropped until the game ends, the name dialog
    // cancelled, each box answered after kBoxMs.
    void Play(const BusyCase &c, bool withChoice, uint32_t choiceAt) {
        PrepareScoreFile(CMD_SCHEME_PASTEL, CMD_SOUND_ON);
        vt::SetBoxDelay(kBoxMs);
        DropPieces(100, 30000);
        if (withChoice) vt::MenuCommand(choiceAt, CMD_SCHEME_MONO);
        vt::CloseWindow(40000);
        bool filled = false;
        afterPresent = [&filled, &c](const Snapshot &s) {
            if (!c.fillBottomRow || filled || !s.userStarted) return;
            filled = true;
            for (int32_t x = 0; x < GRID_COLUMNS; ++x) {
                theGame->liveGrid[CellIndex(x, GRID_ROWS - 1)] = 0;
            }
        };
        ASSERT_EQ(Run(), 0);
        afterPresent = nullptr;
    }
};

TEST_P(ChoiceWhileBusy, IsHandledAtTheNextReadOfInputOrRefusedUnderABox) {
    const BusyCase &c = GetParam();
    Play(c, false, 0);
    Span span;
    ASSERT_TRUE(c.find(journal, &span)) << "the first run shows no such moment";
    ASSERT_EQ(Find("CheckMenuItem", {CMD_SCHEME_MONO, MF_CHECKED}), -1);

    TearDown();
    SetUp();
    uint32_t choiceAt = span.from + (span.to - span.from) / 2;
    Play(c, true, choiceAt);

    int check = Find("CheckMenuItem", {CMD_SCHEME_MONO, MF_CHECKED});
    std::vector<uint8_t> file = ScoreFile();
    if (!c.applied) {
        EXPECT_EQ(check, -1) << "chosen at " << choiceAt;
        EXPECT_EQ(FieldAt(file, 44), CMD_SCHEME_PASTEL);
        return;
    }
    ASSERT_NE(check, -1) << "the choice at " << choiceAt << " was lost";
    EXPECT_EQ(FieldAt(file, 44), CMD_SCHEME_MONO) << "the exit writes the scheme chosen";
    // Not during the wait, but at the first read of input after it, in
    // order with the keys pressed meanwhile: no paint comes between.
    ASSERT_GE((size_t)check, span.journalEnd);
    EXPECT_GE(journal[check].time, span.to);
    for (size_t i = span.journalEnd; i < (size_t)check; ++i) {
        EXPECT_NE(journal[i].name, "BeginPaint") << "at " << journal[i].time;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ChoiceWhileBusy,
    ::testing::Values(BusyCase{"InTheWaitAtTheEndOfAGame", false, GameOverWait, true},
                      BusyCase{"DuringTheRowFlash", true, RowFlash, true},
                      BusyCase{"UnderTheHighScoreBox", false, HighScoreBox, false}),
    [](const ::testing::TestParamInfo<BusyCase> &p) { return std::string(p.param.what); });

}  // namespace
