// Presents that show only the changed part must leave the window as a
// whole redraw would: after a fast drop shown part by part, the window looks
// the same once it has been drawn anew from scratch. At 1x the parts go from
// the game's pixels straight to the X window, at 3x through SDL's renderer.
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/sdl/xsession.h"

using xtest::Image;
using xtest::NowMs;
using xtest::Session;

namespace {

const char *const kProgram = TUMBRAVU_PROGRAM;

size_t Frames(const Session &x) {
    size_t n = 0;
    for (const std::string &line : x.Trace()) n += line.compare(0, 6, "frame ") == 0;
    return n;
}

// Waits until more than `after` frames have been presented.
bool WaitFrameAfter(const Session &x, size_t after) {
    for (long long end = NowMs() + 10000; NowMs() < end; usleep(20 * 1000))
        if (Frames(x) > after) return true;
    return false;
}

// Waits until no frame has been presented for a while, so that a screenshot
// sees the last one however slow the machine is.
bool WaitStill(const Session &x) {
    for (long long end = NowMs() + 10000; NowMs() < end;) {
        size_t seen = Frames(x);
        usleep(400 * 1000);
        if (Frames(x) == seen) return true;
    }
    return false;
}

// The first pixel where two shots differ, as "x, y", or "" when none does.
std::string FirstDifference(const Image &a, const Image &b) {
    if (a.width != b.width || a.height != b.height) return "sizes differ";
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y)) return std::to_string(x) + ", " + std::to_string(y);
    return "";
}

struct Scale {
    int dpi;
    int factor;
    friend void PrintTo(const Scale &s, std::ostream *os) { *os << s.factor << "x"; }
};

class PartialPresent : public ::testing::TestWithParam<Scale> {};

TEST_P(PartialPresent, AFastDropLeavesWhatAWholeRedrawShows) {
    Session x(GetParam().dpi, "1600x1200x24");
    ASSERT_TRUE(x.ok());
    ASSERT_TRUE(x.Start(kProgram));
    x.Key("Left");  // starts the game
    usleep(300 * 1000);
    Image start = x.Screenshot(x.mainWindow());
    ASSERT_TRUE(start.ok());
    ASSERT_EQ(start.width, 239 * GetParam().factor);
    x.Xdo({"keydown", "Down"});
    usleep(700 * 1000);
    x.Xdo({"keyup", "Down"});
    size_t traced = x.Trace().size();
    x.Key("Escape");  // pause: nothing changes from here on
    ASSERT_TRUE(x.WaitTrace("key 27 ", 5000, traced));
    ASSERT_TRUE(WaitStill(x));
    Image shown = x.Screenshot(x.mainWindow());
    ASSERT_TRUE(shown.ok());
    ASSERT_NE(FirstDifference(start, shown), "") << "the drop showed nothing";
    // A new size makes the window draw everything anew; back to its size,
    // it does so once more.
    size_t frames = Frames(x);
    x.Xdo({"windowsize", "--sync", x.mainWindow(), std::to_string(start.width + 30),
           std::to_string(start.height + 30)});
    ASSERT_TRUE(WaitFrameAfter(x, frames)) << "no paint after the window grew";
    ASSERT_TRUE(WaitStill(x));
    frames = Frames(x);
    x.Xdo({"windowsize", "--sync", x.mainWindow(), std::to_string(start.width),
           std::to_string(start.height)});
    ASSERT_TRUE(WaitFrameAfter(x, frames)) << "no paint after the window shrank back";
    ASSERT_TRUE(WaitStill(x));
    Image redrawn = x.Screenshot(x.mainWindow());
    ASSERT_TRUE(redrawn.ok());
    EXPECT_EQ(FirstDifference(shown, redrawn), "");
    x.Key("alt+f");
    x.Key("q");
    EXPECT_EQ(x.WaitExit(5000), 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, PartialPresent, ::testing::Values(Scale{96, 1}, Scale{288, 3}),
                         [](const ::testing::TestParamInfo<Scale> &p) {
                             return "At" + std::to_string(p.param.factor) + "x";
                         });

}  // namespace
