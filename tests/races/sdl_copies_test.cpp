// Two real programs, each in an X server of its own, sharing one score file
// as two copies a player starts do. The rounds are repeated
// TUMBRAVU_RACE_ROUNDS times (a few by default), since a race that passes
// once proves nothing; the figures are printed.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/sdl/xsession.h"

using xtest::Int32At;
using xtest::NameAt;
using xtest::Session;

namespace {

// TUMBRAVU_RACE_PROGRAM names another build of the program to race, such as
// an older one, to see what the rounds find there.
const char *Program() {
    const char *other = std::getenv("TUMBRAVU_RACE_PROGRAM");
    return other != nullptr && other[0] != '\0' ? other : TUMBRAVU_PROGRAM;
}
const int32_t kMonochrome = 32775;
const int32_t kPastel = 32776;
const int32_t kSoundOn = 32777;
const int32_t kSoundOff = 32778;

int Rounds() {
    const char *v = std::getenv("TUMBRAVU_RACE_ROUNDS");
    int n = v != nullptr ? std::atoi(v) : 0;
    return n > 0 ? n : 2;
}

void PutInt32(std::vector<uint8_t> &bytes, int32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>((uint32_t)value >> (8 * i)));
}

// ann 300, bob 200, cy 100; pastel, sound on.
std::vector<uint8_t> GoodTable() {
    std::vector<uint8_t> bytes = {0x10, 0xF0};
    const std::pair<int32_t, std::string> entries[] = {{300, "ann"}, {200, "bob"}, {100, "cy"}};
    for (const auto &e : entries) {
        PutInt32(bytes, e.first);
        std::string field = e.second;
        field.resize(10, '\0');
        bytes.insert(bytes.end(), field.begin(), field.end());
    }
    PutInt32(bytes, kPastel);
    PutInt32(bytes, kSoundOn);
    return bytes;
}

void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), (std::streamsize)bytes.size());
}

// Both programs started at the same moment, each waited for until it shows.
bool StartBoth(Session &a, Session &b) {
    bool startedA = false, startedB = false;
    std::thread other([&]() { startedB = b.Start(Program()); });
    startedA = a.Start(Program());
    other.join();
    return startedA && startedB;
}

// Counts the times a new file takes the score file's place in `folder`:
// each write pass ends with one. The copies' own names are watched too, so
// that two replacements in a row are never merged into one event.
class Replacements {
  public:
    explicit Replacements(const std::string &folder) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_MOVED_FROM | IN_MOVED_TO);
    }
    ~Replacements() {
        if (fd_ >= 0) close(fd_);
    }
    int Count() {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) return count_;
            for (ssize_t at = 0; at < n;) {
                const inotify_event *e = reinterpret_cast<const inotify_event *>(buffer + at);
                if ((e->mask & IN_MOVED_TO) && e->len > 0 && std::string(e->name) == "Vuzarivo.hsc")
                    ++count_;
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
    }

  private:
    int fd_ = -1;
    int count_ = 0;
};

}  // namespace

TEST(TwoCopies, StartedTogetherNeverWipeTheTable) {
    const int rounds = Rounds();
    int changed = 0;
    for (int r = 0; r < rounds; ++r) {
        Session a;
        Session b;
        ASSERT_TRUE(a.ok() && b.ok()) << "Xvfb did not start";
        b.ShareDataWith(a);
        WriteFile(a.scoreFile(), GoodTable());
        ASSERT_TRUE(StartBoth(a, b)) << "round " << r << ": no window";
        kill(a.pid(), SIGTERM);
        kill(b.pid(), SIGTERM);
        EXPECT_EQ(a.WaitExit(10000), 0);
        EXPECT_EQ(b.WaitExit(10000), 0);
        if (xtest::ReadFile(a.scoreFile()) != GoodTable()) ++changed;
    }
    std::printf("2 programs started together: %d rounds, table changed in %d\n", rounds, changed);
    EXPECT_EQ(changed, 0);
}

TEST(TwoCopies, ConfirmingNamesAtOnceKeepBothScoresAndBothExitWrites) {
    const int rounds = Rounds();
    int scoresLost = 0;
    int writesLost = 0;
    int mixed = 0;
    for (int r = 0; r < rounds; ++r) {
        Session a;
        Session b;
        ASSERT_TRUE(a.ok() && b.ok()) << "Xvfb did not start";
        b.ShareDataWith(a);
        ASSERT_TRUE(StartBoth(a, b)) << "round " << r << ": no window";
        // Each copy changes a setting of its own.
        a.Key("alt+o");
        a.Key("m");
        b.Key("alt+o");
        b.Key("f");
        ASSERT_FALSE(a.TypeIntoNameDialog("aaa").empty());
        ASSERT_FALSE(b.TypeIntoNameDialog("bbb").empty());
        Replacements replaced(a.dataHome() + "/tumbravu");
        // Both confirm at once: the end request keeps what was typed.
        kill(a.pid(), SIGTERM);
        kill(b.pid(), SIGTERM);
        EXPECT_EQ(a.WaitExit(10000), 0);
        EXPECT_EQ(b.WaitExit(10000), 0);

        std::vector<uint8_t> f = xtest::ReadFile(a.scoreFile());
        ASSERT_EQ(f.size(), 52u);
        int found = 0;
        for (size_t at : {6u, 20u, 34u}) {
            std::string name = NameAt(f, at);
            if ((name == "aaa" || name == "bbb") && Int32At(f, at - 4) > 0) ++found;
        }
        scoresLost += 2 - found;
        // Two entry passes and two exit passes, each a whole write.
        int writes = replaced.Count();
        if (writes < 4) writesLost += 4 - writes;
        // The settings are those of the copy that wrote last, never a mix.
        int32_t scheme = Int32At(f, 44), sound = Int32At(f, 48);
        bool fromA = scheme == kMonochrome && sound == kSoundOn;
        bool fromB = scheme == kPastel && sound == kSoundOff;
        if (!fromA && !fromB) ++mixed;
    }
    std::printf(
        "2 programs confirming names at once: %d rounds, scores lost %d of %d, exit or entry "
        "writes lost %d of %d, settings mixed %d\n",
        rounds, scoresLost, 2 * rounds, writesLost, 4 * rounds, mixed);
    EXPECT_EQ(scoresLost, 0);
    EXPECT_EQ(writesLost, 0);
    EXPECT_EQ(mixed, 0);
}
