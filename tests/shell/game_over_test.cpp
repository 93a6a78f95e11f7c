// The end of a game: one "Game Over" box after the final paint, then the
// best-three check; New Game and sound changes arm the next announcement.
#include <windows.h>
#include <cstring>
#include <mmsystem.h>

#include "engine/game.h"
#include "platform/core/core.h"
#include "res/resource.h"
#include "tests/shell/program_fixture.h"

TEST_F(ProgramTest, GameOverIsAnnouncedOnceAfterTheFinalPaint) {
    vt::SetBoxDelay(1000);
    vt::AnswerDialog("abc");
    DropPieces(100, 30000);
    // A repaint of the finished game, long after its box was closed.
    vt::MenuCommand(31000, CMD_SCHEME_MONO);
    vt::CloseWindow(32000);
    ASSERT_EQ(Run(), 0);

    std::vector<vt::Call> boxes = Boxes("Game Over");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Game Over");
    EXPECT_EQ(boxes[0].args, (std::vector<int64_t>{MB_OK}));
    ASSERT_LT(boxes[0].time, 30000u) << "the piled pieces end the game";

    // The paint that shows the final well ends, the timers stop, the box opens.
    int box = Find("MessageBoxA");
    ASSERT_GE(box, 4);
    EXPECT_EQ(journal[box - 4].name, "EndPaint");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(journal[box - 3 + i].name, "KillTimer");
        EXPECT_EQ(journal[box - 3 + i].args.at(0), i + 1);
    }
    Snapshot final = At(boxes[0].time);
    EXPECT_TRUE(final.gameOver);
    ASSERT_GT(final.score, 0);

    // Then the best-three check: the name is asked, the table shown.
    int dialog = Find("DialogBoxParamA", {IDD_NAME});
    ASSERT_GT(dialog, box);
    int table = Find("MessageBoxA", {}, (size_t)box + 1);
    ASSERT_GT(table, dialog);
    EXPECT_EQ(journal[table].caption, "High Score");
    std::vector<uint8_t> file = ScoreFile();
    EXPECT_EQ(FieldAt(file, 2), final.score);
    EXPECT_EQ(std::string((const char *)&file[6], 3), "abc");

    // The later repaint happened and announced nothing.
    EXPECT_EQ(CallsIn("BeginPaint", 31000, 31100).size(), 1u);
    EXPECT_EQ(CallsIn("MessageBoxA", 0, 40000).size(), 2u);
    EXPECT_TRUE(CallsIn("SetTimer", boxes[0].time, 40000).empty());
}

TEST_F(ProgramTest, PaintsWhileTheBoxIsOpenAnnounceNothing) {
    vt::SetBoxDelay(1000);
    DropPieces(100, 5000);
    vt::CloseWindow(6000);
    // Whenever a paint shows the finished game, the window is made invalid
    // again, as another window passing over it would: the paint that opens
    // the box leaves one waiting, served while the box is open.
    int requests = 0;
    afterPresent = [&requests](const Snapshot &s) {
        if (s.gameOver && requests < 3) {
            ++requests;
            InvalidateRect(plat::State().mainWindow, NULL, FALSE);
        }
    };
    ASSERT_EQ(Run(), 0);

    ASSERT_EQ(requests, 3);
    std::vector<vt::Call> boxes = Boxes("Game Over");
    ASSERT_EQ(boxes.size(), 1u);
    int box = Find("MessageBoxA");
    int paintsWhileOpen = 0;
    for (size_t i = box + 1; i < journal.size() && journal[i].name != "DialogBoxParamA"; ++i) {
        if (journal[i].name == "BeginPaint") ++paintsWhileOpen;
    }
    // One request comes before the final paint has ended (the game ends in
    // it, during the settle step); the others are served under the box.
    EXPECT_GE(paintsWhileOpen, 2);
}

struct Rearm {
    const char *what;
    int32_t sound;
    UINT command;
    bool loopStarts;
    friend void PrintTo(const Rearm &c, std::ostream *os) { *os << c.what; }
};

class RearmedAnnouncement : public ProgramTest, public ::testing::WithParamInterface<Rearm> {};

TEST_P(RearmedAnnouncement, TheNextGameOverIsAnnouncedToo) {
    const Rearm &c = GetParam();
    PrepareScoreFile(CMD_SCHEME_PASTEL, c.sound);
    DropPieces(100, 45000);
    vt::MenuCommand(20000, c.command);
    vt::CloseWindow(46000);
    ASSERT_EQ(Run(), 0);

    std::vector<vt::Call> boxes = Boxes("Game Over");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_LT(boxes[0].time, 20000u);
    EXPECT_GT(boxes[1].time, 20000u);
    EXPECT_TRUE(At(20050).score == 0 && !At(20050).gameOver) << "a fresh game at 20000";

    bool loop = false;
    for (const vt::Call &s : CallsIn("sndPlaySoundA", 20000, 20001)) {
        loop = loop || s.args.at(0) == (SND_ASYNC | SND_MEMORY | SND_LOOP);
    }
    EXPECT_EQ(loop, c.loopStarts);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RearmedAnnouncement,
    ::testing::Values(Rearm{"NewGameSoundOn", CMD_SOUND_ON, CMD_NEW_GAME, true},
                      Rearm{"NewGameSoundOff", CMD_SOUND_OFF, CMD_NEW_GAME, false},
                      Rearm{"SoundOn", CMD_SOUND_OFF, CMD_SOUND_ON, true},
                      Rearm{"SoundOff", CMD_SOUND_ON, CMD_SOUND_OFF, false}),
    [](const ::testing::TestParamInfo<Rearm> &p) { return std::string(p.param.what); });

TEST_F(ProgramTest, WithoutARestartTheGameStaysOver) {
    DropPieces(100, 45000);
    vt::MenuCommand(20000, CMD_SCHEME_COLOUR);
    vt::MenuCommand(25000, CMD_HIGH_SCORE);
    vt::CloseWindow(46000);
    ASSERT_EQ(Run(), 0);

    ASSERT_EQ(Boxes("Game Over").size(), 1u);
    ASSERT_LT(Boxes("Game Over")[0].time, 20000u);
    EXPECT_TRUE(At(45000).gameOver);
    EXPECT_EQ(CallsIn("BeginPaint", 20000, 20100).size(), 1u);
}
