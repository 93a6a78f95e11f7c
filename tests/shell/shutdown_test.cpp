// The two ways out: closing the window and the Quit command.
#include <windows.h>
#include <mmsystem.h>

#include "engine/game.h"
#include "res/resource.h"
#include "tests/shell/program_fixture.h"

struct WayOut {
    const char *what;
    bool quit;
    friend void PrintTo(const WayOut &c, std::ostream *os) { *os << c.what; }
};

class ShutDown : public ProgramTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(ShutDown, StopsTimersAndSoundAndWritesTheSettings) {
    const WayOut &c = GetParam();
    vt::KeyDown(100, VK_LEFT);
    vt::MenuCommand(500, CMD_SCHEME_COLOUR);
    vt::MenuCommand(700, CMD_SOUND_OFF);
    vt::MenuCommand(800, CMD_SOUND_ON);
    vt::MenuCommand(900, CMD_SCHEME_MONO);
    vt::KeyDown(1000, VK_RIGHT);
    if (c.quit) {
        vt::MenuCommand(2500, CMD_QUIT);
    } else {
        vt::CloseWindow(2500);
    }
    ASSERT_EQ(Run(), 0);

    int first = -1;
    for (size_t i = 0; i < journal.size() && first < 0; ++i) {
        if (journal[i].time >= 2500) first = (int)i;
    }
    ASSERT_GE(first, 0);
    std::vector<std::string> order =
        NamesFrom(first, {"KillTimer", "sndPlaySoundA", "DeleteObject", "PostQuitMessage",
                          "CreateFileA", "MessageBoxA", "BeginPaint"});
    std::vector<std::string> expected = {"KillTimer", "KillTimer", "KillTimer"};
    if (!c.quit) {
        // The window's destruction deletes the Game: sound, three sheets.
        expected.insert(expected.end(),
                        {"sndPlaySoundA", "DeleteObject", "DeleteObject", "DeleteObject"});
    }
    expected.insert(expected.end(), {"PostQuitMessage", "sndPlaySoundA", "CreateFileA"});
    ASSERT_GE(order.size(), expected.size());
    order.resize(expected.size());
    EXPECT_EQ(order, expected);

    for (int i = 0; i < 3; ++i) EXPECT_EQ(journal[first + i].args.at(0), i + 1);
    int post = Find("PostQuitMessage");
    ASSERT_GE(post, first);
    EXPECT_EQ(journal[post].args, (std::vector<int64_t>{0}));
    EXPECT_TRUE(Boxes("Game Over").empty()) << "a game in progress just ends";

    // Closing frees the Game and all it holds; Quit leaves it to the end of
    // the process.
    EXPECT_EQ(theGame == nullptr, !c.quit);
    EXPECT_EQ(vt::LiveBitmaps(), c.quit ? 3 : 0) << "the three sheets";
    EXPECT_EQ(vt::LiveDCs(), 0) << "a paint's device contexts live for that paint only";

    std::vector<uint8_t> file = ScoreFile();
    ASSERT_EQ(file.size(), 52u);
    EXPECT_EQ(FieldAt(file, 44), CMD_SCHEME_MONO);
    EXPECT_EQ(FieldAt(file, 48), CMD_SOUND_ON);
}

INSTANTIATE_TEST_SUITE_P(Program, ShutDown,
                         ::testing::Values(WayOut{"CloseWindow", false}, WayOut{"Quit", true}),
                         [](const ::testing::TestParamInfo<WayOut> &p) {
                             return std::string(p.param.what);
                         });

TEST_F(ProgramTest, QuitLeavesTheGameInPlaceUntilTheEnd) {
    vt::KeyDown(100, VK_LEFT);
    vt::MenuCommand(1500, CMD_QUIT);
    ASSERT_EQ(Run(), 0);

    int post = Find("PostQuitMessage");
    ASSERT_GE(post, 0);
    EXPECT_EQ(journal[post].time, 1500u);
    // Nothing is painted, ticked or deleted between the quit message and
    // the settings' write, the program's last act.
    int lastClose = -1;
    for (size_t i = 0; i < journal.size(); ++i) {
        if (journal[i].name == "CloseHandle") lastClose = (int)i;
    }
    ASSERT_GT(lastClose, post);
    for (int i = post + 1; i < lastClose; ++i) {
        EXPECT_NE(journal[i].name, "BeginPaint");
        EXPECT_NE(journal[i].name, "SetTimer");
        EXPECT_NE(journal[i].name, "DeleteObject") << "the sheets live on";
    }
}

// One request to end (a signal, the display gone, the window destroyed from
// outside) ends the program as closing the window does, whatever is open.
struct EndCase {
    const char *what;
    bool windowGone;
    bool gameOver;      // the pieces are piled up to the end of the game first
    uint32_t boxDelay;  // how long a box stays open
    bool highScoreBox;  // the High Score box is open when the end comes
    const char *typed;  // typed into the open name dialog, or null
    int shown;          // boxes and dialogs shown before the end
    const char *name;   // the new entry's name, or null for none
    friend void PrintTo(const EndCase &c, std::ostream *os) { *os << c.what; }
};

class EndRequest : public ProgramTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndRequest, EndsAsClosingDoesKeepingTheTypedName) {
    const EndCase &c = GetParam();
    const uint32_t endAt = 40000;
    vt::MenuCommand(50, CMD_SCHEME_MONO);
    vt::SetBoxDelay(c.boxDelay);
    vt::LeaveDialogsToInput(true);
    if (c.gameOver) DropPieces(100, 30000);
    if (c.highScoreBox) vt::MenuCommand(endAt - 1000, CMD_HIGH_SCORE);
    if (c.typed) vt::TypeText(endAt - 500, c.typed);
    vt::EndSession(endAt, c.windowGone);
    ASSERT_EQ(Run(), 0);

    // Well under a second of virtual time, however many boxes would follow.
    int post = Find("PostQuitMessage");
    ASSERT_GE(post, 0);
    EXPECT_LT(journal[post].time, endAt + 1000);
    EXPECT_EQ(vt::ModalsShown(), c.shown);
    EXPECT_EQ(theGame, nullptr) << "the window's destruction freed the game";

    std::vector<uint8_t> file = ScoreFile();
    ASSERT_EQ(file.size(), 52u);
    EXPECT_EQ(FieldAt(file, 44), CMD_SCHEME_MONO);
    if (c.name) {
        EXPECT_GT(FieldAt(file, 2), 0);
        EXPECT_EQ(std::string((const char *)&file[6]), c.name);
    } else {
        EXPECT_EQ(FieldAt(file, 2), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Program, EndRequest,
    ::testing::Values(EndCase{"DuringPlay", false, false, 0, false, nullptr, 0, nullptr},
                      EndCase{"UnderTheHighScoreBox", false, false, 5000, true, nullptr, 1,
                              nullptr},
                      // The name dialog is never shown, and OK takes its empty field.
                      EndCase{"UnderTheGameOverBox", false, true, 60000, false, nullptr, 1, ""},
                      EndCase{"InTheNameDialog", false, true, 0, false, "kim", 2, "kim"},
                      EndCase{"WindowGoneInTheNameDialog", true, true, 0, false, "kim", 2, "kim"},
                      EndCase{"WindowGoneDuringPlay", true, false, 0, false, nullptr, 0, nullptr}),
    [](const ::testing::TestParamInfo<EndCase> &p) { return std::string(p.param.what); });
