// Input reaching the game through the main window.
#include <windows.h>

#include "engine/game.h"
#include "tests/shell/program_fixture.h"

// A fast drop started by Down or by the pad's drop button ends with the
// release of any key or of the button anywhere in the client area.
struct Release {
    const char *what;
    bool startWithPad;
    // Picks which of the fields below count: true releases `vk` and ignores `x` and `y`, false
    // releases the button at that point and ignores `vk`.
    bool releaseIsKey;
    UINT vk;
    int x, y;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const Release &c, std::ostream *os) { *os << c.what; }
};

class ReleaseEndsFastDrop : public ProgramTest, public ::testing::WithParamInterface<Release> {};

TEST_P(ReleaseEndsFastDrop, StopsTheDropTimer) {
    const Release &c = GetParam();
    if (c.startWithPad) {
        vt::MouseDown(1000, 190, 250);
    } else {
        vt::KeyDown(1000, VK_DOWN);
    }
    if (c.releaseIsKey) {
        vt::KeyUp(1060, c.vk);
    } else {
        vt::MouseUp(1060, c.x, c.y);
    }
    vt::CloseWindow(1900);
    ASSERT_EQ(Run(), 0);

    int drop = Find("SetTimer", {(int64_t)TIMER_FASTDROP, FASTDROP_MS});
    ASSERT_GE(drop, 0);
    EXPECT_EQ(journal[drop].time, 1000u) << "the drop starts";
    // Closing kills timers too, but at 1900, so this window around 1060 counts the release's kill
    // alone.
    std::vector<vt::Call> kills = CallsIn("KillTimer", 1060, 1061);
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(kills[0].args.at(0), (int64_t)TIMER_FASTDROP);
    Snapshot released = At(1060);
    // Rows grow downward, so a larger pieceY is a lower piece.
    EXPECT_GT(released.pieceY, snapshots.front().pieceY) << "it dropped meanwhile";
    // 1899 is the last millisecond before the close; an unchanged row means nothing, gravity
    // included, moved the piece for 839 ms.
    EXPECT_EQ(At(1899).pieceY, released.pieceY) << "and stopped at the release";
}

// `what` also becomes the test's name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Routing, ReleaseEndsFastDrop,
    ::testing::Values(Release{"DownReleased", false, true, VK_DOWN, 0, 0},
                      Release{"OtherKeyReleased", false, true, VK_LEFT, 0, 0},
                      Release{"LetterReleased", false, true, 'A', 0, 0},
                      Release{"ButtonReleasedInTheWell", true, false, 0, 10, 10},
                      Release{"ButtonReleasedOnThePad", true, false, 0, 190, 250},
                      Release{"ButtonAfterDownKey", false, false, 0, 100, 100}),
    [](const ::testing::TestParamInfo<Release> &p) { return std::string(p.param.what); });
