// The replay tool on long runs and long scripts: its memory does not grow
// with virtual time, and a script's lines are scheduled in linear time.
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

#include "tests/temp_folder.h"

extern char **environ;

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;
    long peakKb = 0;
    double seconds = 0;
};

class ReplayCost : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = folder.path();
        ASSERT_FALSE(dir.empty());
    }

    fs::path Script(const std::string &name, const std::string &text) {
        fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // The tool as a child of its own, so that its peak memory is its alone.
    Outcome Replay(std::vector<std::string> args) {
        args.insert(args.begin(), REPLAY_TOOL);
        std::vector<char *> argv;
        for (std::string &a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        Outcome run;
        auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return run;
        int raw = 0;
        struct rusage usage {};
        if (wait4(pid, &raw, 0, &usage) != pid) return run;
        run.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.peakKb = usage.ru_maxrss;
        return run;
    }

    testfiles::TempFolder folder{"replay-cost"};
    fs::path dir;
};

#if defined(__SANITIZE_ADDRESS__)
const bool kSanitized = true;
#else
const bool kSanitized = false;
#endif

}  // namespace

TEST_F(ReplayCost, TwoHoursOfVirtualTimeHoldNoMoreMemoryThanTenMinutes) {
    // The address sanitizer keeps freed memory aside, so the peak grows with
    // what was ever allocated rather than with what is held.
    if (kSanitized) GTEST_SKIP() << "peak memory means nothing under the address sanitizer";
    // Attract mode throughout: a paint every 400 ms, each one presented,
    // with a picture taken late so that frames are wanted all along.
    Outcome brief = Replay({"--shot", "590000=" + (dir / "a.png").string(),
                            Script("brief.txt", "600000 close\n").string()});
    Outcome longer = Replay({"--shot", "7190000=" + (dir / "b.png").string(),
                             Script("long.txt", "7200000 close\n").string()});
    ASSERT_EQ(brief.status, 0);
    ASSERT_EQ(longer.status, 0);
    EXPECT_LT(longer.peakKb, brief.peakKb + 4096)
        << "ten minutes " << brief.peakKb << " KB, two hours " << longer.peakKb << " KB";
}

TEST_F(ReplayCost, ThreeHundredThousandLinesAreScheduledInLinearTimeAndNotHeld) {
    // Scheduled one by one in quadratic time these take minutes; in linear
    // time well under a second, and far under the bound on a loaded machine.
    std::string text;
    for (int i = 0; i < 300000; ++i) {
        text += std::to_string(100 + 20 * i) + (i % 2 ? " up left\n" : " down left\n");
    }
    Outcome brief = Replay({Script("few.txt", "100 down left\n120 up left\n").string()});
    Outcome run = Replay({Script("many.txt", text).string()});
    ASSERT_EQ(brief.status, 0);
    ASSERT_EQ(run.status, 0);
    EXPECT_LT(run.seconds, 30.0);
    // Held whole, the lines would take some 25 MB.
    if (!kSanitized) {
        EXPECT_LT(run.peakKb, brief.peakKb + 4096)
            << "two lines " << brief.peakKb << " KB, 300000 lines " << run.peakKb << " KB";
    }
}
