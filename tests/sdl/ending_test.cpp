// The native program asked to end from outside: signals, the X server going
// away, its window destroyed by another client; and its repaints when the
// window is uncovered or resized. Each case runs the real program in an X
// server of its own.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/sdl/xsession.h"

using xtest::Int32At;
using xtest::NameAt;
using xtest::NowMs;
using xtest::Session;

namespace {

const char *const kProgram = TUMBRAVU_PROGRAM;
const int32_t kMonochrome = 32775;

size_t Count(const std::vector<std::string> &lines, const std::string &prefix, size_t from = 0) {
    size_t n = 0;
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
}

enum class How { Term, Interrupt, HangUp, ServerEnds, WindowDestroyed };
enum class Where { Playing, Paused, AboutBox, NameDialog };

struct EndCase {
    const char *what;
    How how;
    Where where;
    friend void PrintTo(const EndCase &c, std::ostream *os) { *os << c.what; }
};

class EndFromOutside : public ::testing::TestWithParam<EndCase> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(x.ok()) << "Xvfb did not start";
        ASSERT_TRUE(x.Start(kProgram)) << "no window";
    }
    void Trigger(How how) {
        switch (how) {
            case How::Term:
                kill(x.pid(), SIGTERM);
                break;
            case How::Interrupt:
                kill(x.pid(), SIGINT);
                break;
            case How::HangUp:
                kill(x.pid(), SIGHUP);
                break;
            case How::ServerEnds:
                x.EndServer();
                break;
            case How::WindowDestroyed:
                ASSERT_TRUE(x.DestroyFromOutside(x.mainWindow()));
                break;
        }
    }
    Session x;
};

}  // namespace

TEST_P(EndFromOutside, EndsAsClosingTheWindowDoesKeepingWhatWasTyped) {
    const EndCase &c = GetParam();
    x.Key("alt+o");
    x.Key("m");  // monochrome: the exit write must store it
    if (c.where == Where::Paused) {
        x.Key("Escape");  // nothing is due any more: the wait has no deadline
    } else if (c.where == Where::AboutBox) {
        x.Key("alt+h");
        x.Key("a");
        ASSERT_FALSE(x.ModalWindow().empty());
    } else if (c.where == Where::NameDialog) {
        ASSERT_FALSE(x.TypeIntoNameDialog("abc").empty());
    }
    size_t traced = x.Trace().size();

    long long start = NowMs();
    Trigger(c.how);
    int code = x.WaitExit(5000);
    long long took = NowMs() - start;
    std::printf("%s: ended %lld ms after the request\n", c.what, took);
    EXPECT_EQ(code, 0);
    EXPECT_LT(took, 1000);
    // No box opens on the way out: not the table after the name either.
    EXPECT_EQ(Count(x.Trace(), "modal ", traced), 0u);

    std::vector<uint8_t> f = xtest::ReadFile(x.scoreFile());
    ASSERT_EQ(f.size(), 52u);
    EXPECT_EQ(Int32At(f, 44), kMonochrome);
    if (c.where == Where::NameDialog) {
        EXPECT_GT(Int32At(f, 2), 0);
        EXPECT_EQ(NameAt(f, 6), "abc");
    } else {
        EXPECT_EQ(Int32At(f, 2), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Native, EndFromOutside,
    ::testing::Values(EndCase{"TermWhilePlaying", How::Term, Where::Playing},
                      EndCase{"InterruptUnderTheAboutBox", How::Interrupt, Where::AboutBox},
                      EndCase{"HangUpUnderTheAboutBox", How::HangUp, Where::AboutBox},
                      EndCase{"TermInTheNameDialog", How::Term, Where::NameDialog},
                      EndCase{"ServerEndsWhilePlaying", How::ServerEnds, Where::Playing},
                      EndCase{"ServerEndsWhilePaused", How::ServerEnds, Where::Paused},
                      EndCase{"ServerEndsInTheNameDialog", How::ServerEnds, Where::NameDialog},
                      EndCase{"WindowDestroyedWhilePlaying", How::WindowDestroyed, Where::Playing},
                      EndCase{"WindowDestroyedInTheNameDialog", How::WindowDestroyed,
                              Where::NameDialog}),
    [](const ::testing::TestParamInfo<EndCase> &p) { return std::string(p.param.what); });

// Paused at once, the game paints nothing by itself; what the window shows
// again or anew must still be painted by the game, as Windows asks it to.
TEST(NativeRepaint, UncoveringAndResizingPaintAgain) {
    Session x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.Start(kProgram)) << "no window";
    x.Key("Escape");
    // Quiet: no frame for a while.
    size_t seen = 0;
    for (long long end = NowMs() + 5000; NowMs() < end;) {
        seen = Count(x.Trace(), "frame");
        usleep(600 * 1000);
        if (Count(x.Trace(), "frame") == seen) break;
    }
    ASSERT_EQ(Count(x.Trace(), "frame"), seen) << "the paused game still paints";

    ASSERT_TRUE(x.CoverAndUncover(x.mainWindow()));
    for (long long end = NowMs() + 3000; Count(x.Trace(), "frame") == seen && NowMs() < end;)
        usleep(20 * 1000);
    EXPECT_GT(Count(x.Trace(), "frame"), seen) << "no paint after the window was uncovered";

    seen = Count(x.Trace(), "frame");
    x.Xdo({"windowsize", x.mainWindow(), "300", "340"});
    for (long long end = NowMs() + 3000; Count(x.Trace(), "frame") == seen && NowMs() < end;)
        usleep(20 * 1000);
    EXPECT_GT(Count(x.Trace(), "frame"), seen) << "no paint after the window was resized";

    ASSERT_TRUE(x.CloseRequest(x.mainWindow()));
    EXPECT_EQ(x.WaitExit(5000), 0);
}
