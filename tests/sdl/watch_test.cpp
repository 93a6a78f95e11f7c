// tumbravu --watch: a recorded game shown again in the real program's
// window, under an X server of its own. It ends on the live run's last
// picture, says in its title that it is a replay, writes no score file,
// goes faster and stops on the watcher's keys, and refuses a file that is
// not a recording with one line and no window.
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/screen/png_io.h"
#include "tests/sdl/xsession.h"

using xtest::Session;

namespace {

const char *const kProgram = TUMBRAVU_PROGRAM;

bool Exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::vector<uint32_t> Pixels(const std::string &path) {
    int w = 0, h = 0;
    std::vector<uint32_t> rgb;
    std::string error;
    EXPECT_TRUE(screentest::ReadPng(path, &w, &h, &rgb, &error)) << path << ": " << error;
    return rgb;
}

// A short game recorded live: pieces moved, turned and dropped for about
// `ms`, then the end asked for by a signal.
class WatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(live.ok()) << "Xvfb did not start";
        livePicture = live.dir() + "/live.png";
        setenv("TUMBRAVU_LAST_PICTURE", livePicture.c_str(), 1);
        bool started = live.Start(kProgram);
        unsetenv("TUMBRAVU_LAST_PICTURE");
        ASSERT_TRUE(started) << "no window";
        const long long end = xtest::NowMs() + 4000;
        while (xtest::NowMs() < end) {
            live.Xdo({"key", "--delay", "40", "Left", "Up", "Right", "Right"});
            live.Xdo({"keydown", "Down"});
            usleep(250 * 1000);
            live.Xdo({"keyup", "Down"});
        }
        kill(live.pid(), SIGTERM);
        ASSERT_EQ(live.WaitExit(10000), 0);
        recording = live.dataHome() + "/tumbravu/last-game.tumbrec";
        ASSERT_TRUE(Exists(recording));
        ASSERT_TRUE(watch.ok());
        watchPicture = watch.dir() + "/watched.png";
    }

    bool StartWatching(const std::string &file) {
        setenv("TUMBRAVU_LAST_PICTURE", watchPicture.c_str(), 1);
        bool started = watch.Start(kProgram, {"--watch", file});
        unsetenv("TUMBRAVU_LAST_PICTURE");
        return started;
    }

    Session live;
    Session watch;
    std::string livePicture, watchPicture, recording;
};

TEST_F(WatchTest, AGameWatchedAtEightTimesEndsOnTheLivePictureAndWritesNoScoreFile) {
    ASSERT_TRUE(StartWatching(recording));
    EXPECT_NE(watch.Property(watch.mainWindow(), "_NET_WM_NAME").find("(replay)"),
              std::string::npos)
        << watch.Property(watch.mainWindow(), "_NET_WM_NAME");
    const long long started = xtest::NowMs();
    watch.Key("8", false);
    // Some 5 s of play at 8x, and the way out.
    EXPECT_EQ(watch.WaitExit(8000), 0);
    EXPECT_LT(xtest::NowMs() - started, 3000) << "faster than the game was played";
    EXPECT_FALSE(Exists(watch.scoreFile())) << "watching wrote a score file";
    EXPECT_FALSE(Exists(watch.dataHome() + "/tumbravu/last-game.tumbrec"));
    std::vector<uint32_t> seen = Pixels(watchPicture), played = Pixels(livePicture);
    ASSERT_FALSE(played.empty());
    EXPECT_TRUE(seen == played) << "the replay ended on another picture";
}

TEST_F(WatchTest, QStopsTheReplay) {
    ASSERT_TRUE(StartWatching(recording));
    const long long started = xtest::NowMs();
    watch.Key("q", false);
    EXPECT_EQ(watch.WaitExit(5000), 0);
    EXPECT_LT(xtest::NowMs() - started, 2500) << "stopped before the end";
    std::vector<uint32_t> seen = Pixels(watchPicture), played = Pixels(livePicture);
    EXPECT_FALSE(seen == played) << "a replay stopped early shows an earlier picture";
}

TEST(WatchRefusal, AFileThatIsNoRecordingGetsOneLineAndNoWindow) {
    int status = 0;
    std::string out =
        xtest::Run({"sh", "-c", std::string(kProgram) + " --watch /etc/hostname 2>&1"}, 10000,
                   &status, {"DISPLAY=:9999"});
    EXPECT_EQ(status, 2);
    EXPECT_EQ(out, "tumbravu: /etc/hostname: not a recording of this game\n");
    out = xtest::Run({"sh", "-c", std::string(kProgram) + " --watch 2>&1"}, 10000, &status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(out, "tumbravu: --watch needs a recording file (tumbravu --help)\n");
}

}  // namespace
