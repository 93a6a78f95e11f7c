// Cost of the native program under Xvfb, over short stretches: it must wait
// in SDL's event wait, not poll. The limits are far above the figures the
// measuring script (measure.sh) reports, so that only a real fault (a busy
// loop, a GPU stack loaded for nothing) fails here.
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "tests/sdl/xsession.h"

using xtest::Session;

namespace {

const char *const kProgram = TUMBRAVU_PROGRAM;
const int kStretchMs = 10000;

long long FirstPresentNs(const Session &x) {
    for (const std::string &line : x.Trace()) {
        long long ns = 0;
        if (std::sscanf(line.c_str(), "first-present %lld", &ns) == 1) return ns;
    }
    return 0;
}

}  // namespace

TEST(NativeCost, StartsFastStaysSmallAndIdlesInAttractModeAndInPlay) {
    Session x;
    ASSERT_TRUE(x.ok());
    ASSERT_TRUE(x.Start(kProgram));
    long long first = FirstPresentNs(x);
    ASSERT_GT(first, 0);
    double startMs = (first - x.startNs()) / 1e6;
    EXPECT_LT(startMs, 1000.0) << "start to first frame";

    usleep(500 * 1000);
    double c0 = x.CpuMs();
    usleep(kStretchMs * 1000);
    double attract = x.CpuMs() - c0;
    EXPECT_LT(attract, 0.05 * kStretchMs) << "attract mode, ms of CPU in " << kStretchMs << " ms";

    c0 = x.CpuMs();
    const char *keys[] = {"Left", "Right", "Up"};
    for (int i = 0; i < kStretchMs / 500; ++i) {
        x.Xdo({"key", keys[i % 3]});
        usleep(500 * 1000);
    }
    double play = x.CpuMs() - c0;
    EXPECT_LT(play, 0.05 * kStretchMs) << "play, ms of CPU";

    long rss = x.RssKb();
    EXPECT_GT(rss, 0);
    EXPECT_LT(rss, 40 * 1024) << "resident kB";
    std::printf("start %.0f ms, attract %.0f ms CPU, play %.0f ms CPU in %d ms each, RSS %ld kB\n",
                startMs, attract, play, kStretchMs, rss);

    x.Key("alt+f");
    x.Key("q");
    EXPECT_EQ(x.WaitExit(5000), 0);
}
