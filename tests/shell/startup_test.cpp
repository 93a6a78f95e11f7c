// The program's start: score file, sheets, check marks, sound, first paint.
#include <windows.h>
#include <cstring>
#include <mmsystem.h>

#include "engine/game.h"
#include "res/resource.h"
#include "tests/shell/program_fixture.h"

namespace {

const int64_t kLoopFlags = SND_ASYNC | SND_MEMORY | SND_LOOP;  // 13

}  // namespace

TEST_F(ProgramTest, FirstStartCreatesTheFileThenBuildsTheGameInOrder) {
    vt::CloseWindow(100);
    ASSERT_EQ(Run(), 0);

    // The score file is looked for, then created, before anything is loaded.
    int open =
        Find("CreateFileA", {(int64_t)(DWORD)(GENERIC_READ | GENERIC_WRITE), 0, OPEN_EXISTING});
    ASSERT_GE(open, 0);
    EXPECT_EQ(journal[open].args.at(3), 0) << "no file existed yet";
    int create =
        Find("CreateFileA", {(int64_t)(DWORD)(GENERIC_READ | GENERIC_WRITE), 0, CREATE_NEW});
    ASSERT_GT(create, open);
    EXPECT_EQ(journal[create].args.at(3), 1);
    EXPECT_NE(journal[create].text.find("Vuzarivo.hsc"), std::string::npos);

    // Then the three sheets, the check marks of the defaults, the loop.
    int sheets = Find("LoadBitmapA");
    ASSERT_GT(sheets, create);
    EXPECT_EQ(journal[sheets + 1].name, "LoadBitmapA");
    EXPECT_EQ(journal[sheets + 2].name, "LoadBitmapA");

    std::vector<std::vector<int64_t>> marks;
    int firstMark = Find("CheckMenuItem");
    ASSERT_GT(firstMark, sheets);
    for (const vt::Call &c : journal) {
        if (c.name == "CheckMenuItem") marks.push_back(c.args);
    }
    std::vector<std::vector<int64_t>> expected = {
        {CMD_SCHEME_COLOUR, MF_UNCHECKED}, {CMD_SCHEME_MONO, MF_UNCHECKED},
        {CMD_SCHEME_PASTEL, MF_CHECKED},   {CMD_SOUND_ON, MF_CHECKED},
        {CMD_SOUND_OFF, MF_UNCHECKED},
    };
    EXPECT_EQ(marks, expected);

    int loop = Find("sndPlaySoundA", {kLoopFlags});
    ASSERT_GT(loop, firstMark);
    EXPECT_EQ(journal[loop].args.at(1), 13464) << "the background sound";

    // The first paint follows the construction.
    int paint = Find("BeginPaint");
    EXPECT_GT(paint, loop);

    EXPECT_TRUE(vt::MenuItemChecked(CMD_SCHEME_PASTEL));
    EXPECT_TRUE(vt::MenuItemChecked(CMD_SOUND_ON));
    EXPECT_FALSE(vt::MenuItemChecked(CMD_SCHEME_COLOUR));
    EXPECT_FALSE(vt::MenuItemChecked(CMD_SOUND_OFF));

    std::vector<uint8_t> file = ScoreFile();
    ASSERT_EQ(file.size(), 52u);
    EXPECT_EQ(file[0], 0x10);
    EXPECT_EQ(file[1], 0xF0);
    EXPECT_EQ(FieldAt(file, 44), CMD_SCHEME_PASTEL);
    EXPECT_EQ(FieldAt(file, 48), CMD_SOUND_ON);
}

TEST_F(ProgramTest, FirstPaintComesBeforeTheMessageLoop) {
    // A key waiting at time 0 is handed out by the loop before any paint
    // there. Only the paint of the window's showing comes earlier, and it
    // still finds the game in attract mode and arms the blink.
    vt::KeyDown(0, VK_LEFT);
    vt::CloseWindow(500);
    ASSERT_EQ(Run(), 0);

    int firstPaint = Find("BeginPaint");
    int blink = Find("SetTimer", {(int64_t)TIMER_ATTRACT, ATTRACT_BLINK_MS});
    int keyStopsBlink = Find("KillTimer", {(int64_t)TIMER_ATTRACT});
    ASSERT_GE(firstPaint, 0);
    ASSERT_GT(blink, firstPaint);
    EXPECT_GT(keyStopsBlink, blink);
    ASSERT_FALSE(snapshots.empty());
    EXPECT_FALSE(snapshots.front().userStarted);
}

TEST_F(ProgramTest, StartClearsThePlayerName) {
    std::strcpy(playerName, "left");
    vt::CloseWindow(100);
    ASSERT_EQ(Run(), 0);
    for (char c : playerName) EXPECT_EQ(c, 0);
}

TEST_F(ProgramTest, PreparedSettingsAreAppliedAndWrittenBackUnchanged) {
    PrepareScoreFile(CMD_SCHEME_MONO, CMD_SOUND_OFF);
    std::vector<uint8_t> before = ScoreFile();
    vt::CloseWindow(1000);
    ASSERT_EQ(Run(), 0);

    EXPECT_TRUE(vt::MenuItemChecked(CMD_SCHEME_MONO));
    EXPECT_FALSE(vt::MenuItemChecked(CMD_SCHEME_PASTEL));
    EXPECT_TRUE(vt::MenuItemChecked(CMD_SOUND_OFF));
    EXPECT_FALSE(vt::MenuItemChecked(CMD_SOUND_ON));
    EXPECT_EQ(Find("sndPlaySoundA", {kLoopFlags}), -1) << "sound off plays no loop";
    ASSERT_FALSE(snapshots.empty());
    EXPECT_EQ(snapshots.front().colourScheme, CMD_SCHEME_MONO);
    EXPECT_EQ(snapshots.front().soundSetting, CMD_SOUND_OFF);

    EXPECT_EQ(ScoreFile(), before);
}
