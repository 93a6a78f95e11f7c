// What showing frames costs while Down is held and the piece drops fast:
// the program's and the X server's CPU over one-second stretches, at 1x and
// at 3x, and the program's time inside its presents against the rest of
// its work for the same frames (timers, input, the paint), which the trace
// counts. The figures are printed; the checks only make sure they were
// measured on the scale asked for.
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "tests/sdl/xsession.h"

using xtest::Session;

namespace {

const char *const kProgram = TUMBRAVU_PROGRAM;
const int kRounds = 5;
const int kStretchMs = 1000;
const int kClientWidth = 239;

struct PresentCounters {
    unsigned long long presents = 0;
    unsigned long long ns = 0;
};

// The first "present-cpu" line of the trace after line `from`.
bool PresentCountersAfter(const Session &x, size_t from, PresentCounters *out) {
    std::vector<std::string> lines = x.Trace();
    for (size_t i = from; i < lines.size(); ++i)
        if (std::sscanf(lines[i].c_str(), "present-cpu %llu %llu", &out->presents, &out->ns) == 2)
            return true;
    return false;
}

// Waits for the "present-cpu" line that a key event after line `from` wrote.
bool WaitPresentCounters(const Session &x, size_t from, PresentCounters *out) {
    for (int i = 0; i < 200; ++i) {
        if (PresentCountersAfter(x, from, out)) return true;
        usleep(10 * 1000);
    }
    return false;
}

double WallMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

int WindowWidth(Session &x) {
    std::string out = x.Xdo({"getwindowgeometry", x.mainWindow()});
    size_t at = out.find("Geometry: ");
    return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + 10);
}

struct Spread {
    double min = 0, median = 0, max = 0;
};

Spread SpreadOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return {v.front(), n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, v.back()};
}

void HeldFastDrop(int dpi, int scale) {
    Session x(dpi, "1600x1200x24");
    ASSERT_TRUE(x.ok());
    ASSERT_TRUE(x.Start(kProgram));
    ASSERT_EQ(WindowWidth(x), kClientWidth * scale) << "the window is not at " << scale << "x";

    std::vector<double> program, server, perPresentUs, presentToRest;
    double presentsPerSecond = 0;
    for (int round = 0; round < kRounds; ++round) {
        x.Key("Left");  // the first key of a game starts it
        usleep(300 * 1000);
        size_t mark = x.Trace().size();
        x.Xdo({"keydown", "Down"});
        PresentCounters before, after;
        ASSERT_TRUE(WaitPresentCounters(x, mark, &before));
        double wall0 = WallMs(), program0 = x.CpuMs(), server0 = x.ServerCpuMs();
        usleep(kStretchMs * 1000);
        mark = x.Trace().size();
        x.Xdo({"keyup", "Down"});
        ASSERT_TRUE(WaitPresentCounters(x, mark, &after));
        double wall = WallMs() - wall0;
        double programMs = x.CpuMs() - program0, serverMs = x.ServerCpuMs() - server0;
        double presents = static_cast<double>(after.presents - before.presents);
        double presentMs = (after.ns - before.ns) / 1e6;
        ASSERT_GT(presents, 0) << "no frame was presented while Down was held";
        ASSERT_GT(programMs, presentMs);
        program.push_back(100 * programMs / wall);
        server.push_back(100 * serverMs / wall);
        perPresentUs.push_back(1000 * presentMs / presents);
        presentToRest.push_back(presentMs / (programMs - presentMs));
        presentsPerSecond += presents * 1000 / wall / kRounds;
        // A new game for the next round, before this one fills the well.
        x.Key("alt+f");
        x.Key("n");
        usleep(300 * 1000);
    }
    Spread p = SpreadOf(program), s = SpreadOf(server);
    Spread u = SpreadOf(perPresentUs), r = SpreadOf(presentToRest);
    std::printf("%dx, Down held, %d rounds of %d ms, %.0f presents/s:\n", scale, kRounds,
                kStretchMs, presentsPerSecond);
    std::printf("  program CPU %% of a core: min %.2f, median %.2f, max %.2f\n", p.min, p.median,
                p.max);
    std::printf("  X server CPU %% of a core: min %.2f, median %.2f, max %.2f\n", s.min, s.median,
                s.max);
    std::printf("  CPU per present, us: min %.0f, median %.0f, max %.0f\n", u.min, u.median, u.max);
    std::printf("  presenting / the program's other work: min %.2f, median %.2f, max %.2f\n", r.min,
                r.median, r.max);
    x.Key("alt+f");
    x.Key("q");
    EXPECT_EQ(x.WaitExit(5000), 0);
}

TEST(PresentCost, HeldFastDropAtOneX) {
    HeldFastDrop(96, 1);
}

TEST(PresentCost, HeldFastDropAtThreeX) {
    HeldFastDrop(288, 3);
}

}  // namespace
