// Presents that show only the changed part must leave the window as a
// whole redraw would: at 3x, after a fast drop shown part by part, the
// window looks the same once it has been drawn anew from scratch.
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "tests/sdl/xsession.h"

using xtest::Image;
using xtest::Session;

namespace {

const char *const kProgram = TUMBRAVU_PROGRAM;

// The first pixel where two shots differ, as "x, y", or "" when none does.
std::string FirstDifference(const Image &a, const Image &b) {
    if (a.width != b.width || a.height != b.height) return "sizes differ";
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y)) return std::to_string(x) + ", " + std::to_string(y);
    return "";
}

TEST(PartialPresent, AFastDropAtThreeXLeavesWhatAWholeRedrawShows) {
    Session x(288, "1600x1200x24");
    ASSERT_TRUE(x.ok());
    ASSERT_TRUE(x.Start(kProgram));
    x.Key("Left");  // starts the game
    usleep(300 * 1000);
    Image start = x.Screenshot(x.mainWindow());
    ASSERT_TRUE(start.ok());
    ASSERT_EQ(start.width, 239 * 3);
    x.Xdo({"keydown", "Down"});
    usleep(700 * 1000);
    x.Xdo({"keyup", "Down"});
    x.Key("Escape");  // pause: nothing changes from here on
    usleep(300 * 1000);
    Image shown = x.Screenshot(x.mainWindow());
    ASSERT_TRUE(shown.ok());
    ASSERT_NE(FirstDifference(start, shown), "") << "the drop showed nothing";
    // A new size makes the window draw everything anew; back to its size,
    // it does so once more.
    x.Xdo({"windowsize", "--sync", x.mainWindow(), std::to_string(start.width + 30),
           std::to_string(start.height + 30)});
    usleep(300 * 1000);
    x.Xdo({"windowsize", "--sync", x.mainWindow(), std::to_string(start.width),
           std::to_string(start.height)});
    usleep(300 * 1000);
    Image redrawn = x.Screenshot(x.mainWindow());
    ASSERT_TRUE(redrawn.ok());
    EXPECT_EQ(FirstDifference(shown, redrawn), "");
    x.Key("alt+f");
    x.Key("q");
    EXPECT_EQ(x.WaitExit(5000), 0);
}

}  // namespace
