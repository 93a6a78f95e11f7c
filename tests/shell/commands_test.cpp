// The menu commands as a player uses them, through the whole program.
#include <windows.h>
#include <mmsystem.h>

#include "engine/game.h"
#include "res/resource.h"
#include "tests/shell/program_fixture.h"

namespace {

// Typed as int64_t like the journal's call arguments, so it can stand in an expected argument list
// as it is.
const int64_t kLoopFlags = SND_ASYNC | SND_MEMORY | SND_LOOP;

// Joins the names in journal order for a failure message, so a stray call is named; an empty list
// gives an empty string.
std::string Describe(const std::vector<vt::Call> &calls) {
    std::string out;
    for (const vt::Call &c : calls) out += c.name + " ";
    return out;
}

}  // namespace

// Commands that find nothing to change: the program makes no call at all
// when they come (the attract blink paints at 1200, not before).
struct NoChange {
    const char *what;
    int32_t scheme;
    int32_t sound;
    UINT command;
    friend void PrintTo(const NoChange &c, std::ostream *os) { *os << c.what; }
};

// Joins the program fixture to a NoChange case, so each case gets its own SetUp, run and TearDown.
class CommandWithoutEffect : public ProgramTest, public ::testing::WithParamInterface<NoChange> {};

// The score file puts the program in the case's settings before it starts, so the command at 1000
// meets a known state. The close at 1500 is what lets Run return.
TEST_P(CommandWithoutEffect, MakesNoCallAndChangesNothing) {
    const NoChange &c = GetParam();
    PrepareScoreFile(c.scheme, c.sound);
    vt::MenuCommand(1000, c.command);
    vt::CloseWindow(1500);
    ASSERT_EQ(Run(), 0);

    // The window [1000, 1100) covers the command and whatever follows from it at once, and ends
    // before the paint at 1200 could be counted.
    EXPECT_TRUE(AnyCallsIn(1000, 1100).empty()) << Describe(AnyCallsIn(1000, 1100));
    EXPECT_TRUE(vt::MenuItemChecked(c.scheme));
    EXPECT_TRUE(vt::MenuItemChecked(c.sound));
    // The file is read after the program has ended: offset 44 holds the scheme and 48 the sound
    // setting, both still as prepared.
    std::vector<uint8_t> file = ScoreFile();
    EXPECT_EQ(FieldAt(file, 44), c.scheme);
    EXPECT_EQ(FieldAt(file, 48), c.sound);
}

// Four cases choose a setting that is already in force; the last two send the bare numbers 32780
// and 32770. The lambda turns what into the test's name, so it must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandWithoutEffect,
    ::testing::Values(NoChange{"PastelAgain", CMD_SCHEME_PASTEL, CMD_SOUND_ON, CMD_SCHEME_PASTEL},
                      NoChange{"MonoAgain", CMD_SCHEME_MONO, CMD_SOUND_OFF, CMD_SCHEME_MONO},
                      NoChange{"SoundOnWhileOn", CMD_SCHEME_PASTEL, CMD_SOUND_ON, CMD_SOUND_ON},
                      NoChange{"SoundOffWhileOff", CMD_SCHEME_COLOUR, CMD_SOUND_OFF, CMD_SOUND_OFF},
                      NoChange{"UnknownNumber", CMD_SCHEME_PASTEL, CMD_SOUND_ON, 32780},
                      NoChange{"BelowTheMenu", CMD_SCHEME_PASTEL, CMD_SOUND_ON, 32770}),
    [](const ::testing::TestParamInfo<NoChange> &p) { return std::string(p.param.what); });

// The second command comes at 1100 and the close at 1150, so the quiet window [1100, 1150) ends
// before the attract blink at 1200 can paint.
TEST_F(ProgramTest, SameSchemeTwiceRepaintsOnlyOnce) {
    vt::MenuCommand(1000, CMD_SCHEME_COLOUR);
    vt::MenuCommand(1100, CMD_SCHEME_COLOUR);
    vt::CloseWindow(1150);
    ASSERT_EQ(Run(), 0);

    std::vector<std::vector<int64_t>> marks;
    for (const vt::Call &c : CallsIn("CheckMenuItem", 1000, 1100)) marks.push_back(c.args);
    // The whole list is compared, so an extra call or another order fails too: the chosen scheme
    // is checked first, then the other two are cleared.
    std::vector<std::vector<int64_t>> expected = {{CMD_SCHEME_COLOUR, MF_CHECKED},
                                                  {CMD_SCHEME_MONO, MF_UNCHECKED},
                                                  {CMD_SCHEME_PASTEL, MF_UNCHECKED}};
    EXPECT_EQ(marks, expected);
    std::vector<vt::Call> invalidations = CallsIn("InvalidateRect", 1000, 1100);
    ASSERT_EQ(invalidations.size(), 1u);
    EXPECT_EQ(invalidations[0].args.at(0), 1) << "the background is erased";
    std::vector<vt::Call> paints = CallsIn("BeginPaint", 1000, 1100);
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].args.at(0), 1);

    EXPECT_TRUE(AnyCallsIn(1100, 1150).empty()) << Describe(AnyCallsIn(1100, 1150));
    EXPECT_EQ(FieldAt(ScoreFile(), 44), CMD_SCHEME_COLOUR);
}

// Left at 100 starts the game, so the command at 1500 lands in play. No timer may be set or killed
// by it, since a restarted gravity timer would shift the next step.
TEST_F(ProgramTest, SchemeChangeDuringPlayRepaintsAndTheGameGoesOn) {
    vt::KeyDown(100, VK_LEFT);
    vt::KeyUp(150, VK_LEFT);
    vt::MenuCommand(1500, CMD_SCHEME_MONO);
    vt::CloseWindow(4600);
    ASSERT_EQ(Run(), 0);

    EXPECT_TRUE(CallsIn("SetTimer", 1500, 1600).empty());
    EXPECT_TRUE(CallsIn("KillTimer", 1500, 1600).empty());
    std::vector<Snapshot> after = SnapshotsIn(1500, 1600);
    ASSERT_EQ(after.size(), 1u);
    // At gives the last paint up to 1499, the state just before the command. It is the base for
    // the unchanged piece and score, for the changed picture, and for the row count at 4500.
    Snapshot before = At(1499);
    EXPECT_EQ(after[0].pieceY, before.pieceY);
    EXPECT_EQ(after[0].score, before.score);
    EXPECT_TRUE(after[0].userStarted);
    EXPECT_EQ(after[0].colourScheme, CMD_SCHEME_MONO);
    EXPECT_NE(after[0].pixelHash, before.pixelHash) << "drawn from another sheet";
    EXPECT_TRUE(vt::MenuItemChecked(CMD_SCHEME_MONO));
    EXPECT_FALSE(vt::MenuItemChecked(CMD_SCHEME_PASTEL));
    // Gravity keeps its pace: a row a second.
    EXPECT_EQ(At(4500).pieceY, before.pieceY + 3);
}

// Nothing is prepared here, so the run begins with the default settings; Down is pressed from 100
// and let go at 450, before the command at 500.
TEST_F(ProgramTest, SoundOffDuringPlayStopsTheSoundAndStartsAfresh) {
    DropPieces(100, 450);
    vt::MenuCommand(500, CMD_SOUND_OFF);
    vt::CloseWindow(1500);
    ASSERT_EQ(Run(), 0);

    // These are preconditions: without a running game that has already scored, the zero score and
    // the cleared flags found later would prove nothing.
    Snapshot playing = At(499);
    ASSERT_TRUE(playing.userStarted);
    ASSERT_GT(playing.score, 0) << "some pieces have settled";
    ASSERT_FALSE(playing.gameOver);

    // The first such mark in the whole journal has to be the command's own, which its time of 500
    // confirms. An index of at least 1 is needed because the entry before it is read next.
    int start = Find("CheckMenuItem", {CMD_SOUND_ON, MF_UNCHECKED});
    ASSERT_GE(start, 1);
    EXPECT_EQ(journal[start].time, 500u);
    // The sound stops first, then the marks move, then the game restarts.
    EXPECT_EQ(journal[start - 1].name, "sndPlaySoundA");
    EXPECT_EQ(journal[start - 1].args, (std::vector<int64_t>{0, 0}));
    std::vector<std::string> names = {"CheckMenuItem", "KillTimer", "sndPlaySoundA",
                                      "InvalidateRect", "BeginPaint"};
    // The journal is narrowed to five names and cut to seven entries, so later blink paints do not
    // matter. The std::min keeps a shorter list as it is; a plain resize to 7 would pad it with
    // empty strings.
    std::vector<std::string> order = NamesFrom(start, names);
    order.resize(std::min<size_t>(order.size(), 7));
    EXPECT_EQ(order,
              (std::vector<std::string>{"CheckMenuItem", "CheckMenuItem", "KillTimer", "KillTimer",
                                        "sndPlaySoundA", "InvalidateRect", "BeginPaint"}));
    // One call comes before the marks and one from the restart; a loop would make a third.
    EXPECT_EQ(CallsIn("sndPlaySoundA", 500, 1500).size(), 2u) << "no loop starts";
    // The range [500, 501) is the single millisecond of the command, so timers killed at the close
    // are left out.
    std::vector<vt::Call> kills = CallsIn("KillTimer", 500, 501);
    ASSERT_GE(kills.size(), 2u);
    EXPECT_EQ(kills[0].args.at(0), (int64_t)TIMER_GRAVITY);
    EXPECT_EQ(kills[1].args.at(0), (int64_t)TIMER_ATTRACT);

    // The first paint after the command shows the restarted game; at(0) throws, and so fails the
    // test, when there was none.
    Snapshot fresh = SnapshotsIn(500, 1500).at(0);
    EXPECT_FALSE(fresh.userStarted);
    EXPECT_EQ(fresh.score, 0);
    EXPECT_EQ(fresh.filledCells, 4) << "only the waiting first piece";
    EXPECT_EQ(fresh.soundSetting, CMD_SOUND_OFF);
    EXPECT_TRUE(vt::MenuItemChecked(CMD_SOUND_OFF));
    EXPECT_TRUE(Boxes("Game Over").empty());

    std::vector<uint8_t> file = ScoreFile();
    EXPECT_EQ(FieldAt(file, 48), CMD_SOUND_OFF);
    // Offset 2 is the score of the first table entry, which stays 0 when nothing was entered.
    EXPECT_EQ(FieldAt(file, 2), 0) << "the abandoned game is not entered";
}

// The file starts the program with the sound off, so choosing it on is a real change. The restart
// first stops any sound and then starts the loop, hence two calls within the same millisecond.
TEST_F(ProgramTest, SoundOnRestartsTheGameWithTheLoop) {
    PrepareScoreFile(CMD_SCHEME_PASTEL, CMD_SOUND_OFF);
    DropPieces(100, 450);
    vt::MenuCommand(500, CMD_SOUND_ON);
    vt::CloseWindow(1500);
    ASSERT_EQ(Run(), 0);

    ASSERT_FALSE(At(499).gameOver);
    std::vector<vt::Call> sounds = CallsIn("sndPlaySoundA", 500, 501);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].args, (std::vector<int64_t>{0, 0})) << "Reset stops any sound";
    EXPECT_EQ(sounds[1].args, (std::vector<int64_t>{kLoopFlags, 13464}));
    EXPECT_FALSE(SnapshotsIn(500, 1500).at(0).userStarted);
    EXPECT_TRUE(vt::MenuItemChecked(CMD_SOUND_ON));
    EXPECT_EQ(FieldAt(ScoreFile(), 48), CMD_SOUND_ON);
}

// New Game and a sound change during play abandon the game; its score is
// lost and no box is shown.
class RestartDuringPlay : public ProgramTest, public ::testing::WithParamInterface<UINT> {};

// Each parameter is a command sent at 500 into a game that has scored and is not over, which the
// first two assertions make sure of.
TEST_P(RestartDuringPlay, AbandonsTheGame) {
    DropPieces(100, 450);
    vt::MenuCommand(500, GetParam());
    vt::CloseWindow(1500);
    ASSERT_EQ(Run(), 0);

    ASSERT_GT(At(499).score, 0);
    ASSERT_FALSE(At(499).gameOver);
    Snapshot fresh = SnapshotsIn(500, 1500).at(0);
    EXPECT_FALSE(fresh.userStarted);
    EXPECT_FALSE(fresh.gameOver);
    EXPECT_EQ(fresh.score, 0);
    EXPECT_EQ(fresh.filledCells, 4);
    // The first snapshot of the run was taken before any key was pressed, so its row is where a
    // piece appears.
    EXPECT_EQ(fresh.pieceY, snapshots.front().pieceY) << "back at the spawn row";
    EXPECT_TRUE(Boxes("Game Over").empty());
    // The range covers the whole run up to the close: the name is never asked for.
    EXPECT_TRUE(CallsIn("DialogBoxParamA", 0, 1500).empty());
    EXPECT_EQ(FieldAt(ScoreFile(), 2), 0);
}

// The sound-off command counts as a change only because the run starts with the sound on.
INSTANTIATE_TEST_SUITE_P(Commands, RestartDuringPlay,
                         ::testing::Values(CMD_NEW_GAME, CMD_SOUND_OFF));

// Escape at 100 pauses before any piece has moved. Each of the three commands then starts a new
// game, and none of them may lift the pause.
TEST_F(ProgramTest, NewGameAndSoundChangesKeepThePause) {
    vt::KeyDown(100, VK_ESCAPE);
    vt::MenuCommand(500, CMD_NEW_GAME);
    vt::MenuCommand(1000, CMD_SOUND_OFF);
    vt::MenuCommand(1300, CMD_SOUND_ON);
    vt::KeyDown(1700, VK_ESCAPE);
    vt::KeyDown(1800, VK_LEFT);
    vt::CloseWindow(2000);
    ASSERT_EQ(Run(), 0);

    // Escape repaints nothing; the New Game's paint shows the pause.
    for (uint32_t t : {600u, 1100u, 1400u}) {
        // Each time lies 100 ms after one of the commands at 500, 1000 and 1300, so the last paint
        // by then belongs to that command or comes after it.
        Snapshot s = At(t);
        EXPECT_TRUE(s.paused) << "at " << t;
        EXPECT_FALSE(s.userStarted) << "at " << t;
    }
    // Escape releases it and starts the new game; Left then moves the
    // piece and repaints.
    EXPECT_FALSE(At(1999).paused);
    EXPECT_TRUE(At(1999).userStarted);
}

// The texts are compared byte by byte; the hex escapes keep the expected bytes the same in
// whatever encoding this source is read.
TEST_F(ProgramTest, AboutBoxCarriesTheKanaBytes) {
    vt::MenuCommand(1000, CMD_ABOUT);
    vt::CloseWindow(1500);
    ASSERT_EQ(Run(), 0);

    std::vector<vt::Call> boxes = CallsIn("MessageBoxA", 0, 1500);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].time, 1000u);
    EXPECT_EQ(boxes[0].text, "Tumbra\x82\xdd\x82\xc9 for Windows9x/NT ver 0.10");
    EXPECT_EQ(boxes[0].caption, "About Tumbra\x82\xdd\x82\xc9");
    EXPECT_EQ(boxes[0].args, (std::vector<int64_t>{MB_OK}));
}

// The High Score and About boxes are modal, but gravity goes on behind them.
struct BoxCase {
    const char *what;
    UINT command;
    const char *caption;
    friend void PrintTo(const BoxCase &c, std::ostream *os) { *os << c.what; }
};

// Runs the same check for each box; the caption picks the box out of the journal.
class GameBehindBox : public ProgramTest, public ::testing::WithParamInterface<BoxCase> {};

// The box opens at 1500 and has a delay of 5000, so it is up until 6500. The close at 7000 comes
// after that.
TEST_P(GameBehindBox, KeepsFalling) {
    vt::SetBoxDelay(5000);
    vt::KeyDown(100, VK_LEFT);
    vt::KeyUp(150, VK_LEFT);
    vt::MenuCommand(1500, GetParam().command);
    vt::CloseWindow(7000);
    ASSERT_EQ(Run(), 0);

    std::vector<vt::Call> boxes = Boxes(GetParam().caption);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].time, 1500u);
    // The range starts 100 ms after the box opened and ends at 6500, so only paints made behind it
    // count. With n paints the piece falls n - 1 rows from first to last: five paints, four rows.
    std::vector<Snapshot> behind = SnapshotsIn(1600, 6500);
    ASSERT_GE(behind.size(), 4u);
    EXPECT_EQ(behind.back().pieceY - behind.front().pieceY, (int32_t)behind.size() - 1)
        << "one row for each gravity step while the box is open";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, GameBehindBox,
    ::testing::Values(BoxCase{"HighScore", CMD_HIGH_SCORE, "High Score"},
                      BoxCase{"About", CMD_ABOUT, "About Tumbra\x82\xdd\x82\xc9"}),
    [](const ::testing::TestParamInfo<BoxCase> &p) { return std::string(p.param.what); });
