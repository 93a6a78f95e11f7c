// A game played on the real program for more than two minutes, with real
// keys under an X server of its own: its recording, replayed headless by the
// replay tool, ends on the same picture and leaves the same score file.
// The keys and the pauses between them are drawn at random, from a seed the
// test prints (TUMBRAVU_PROOF_SEED sets it; TUMBRAVU_PROOF_SECONDS the
// length of the play).
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/screen/png_io.h"
#include "tests/sdl/xsession.h"

using xtest::Session;

namespace {

const char *const kProgram = TUMBRAVU_PROGRAM;
const char *const kReplayTool = TUMBRAVU_REPLAY_TOOL;

unsigned Seed() {
    const char *given = std::getenv("TUMBRAVU_PROOF_SEED");
    if (given && *given) return static_cast<unsigned>(std::strtoul(given, nullptr, 10));
    return std::random_device{}();
}

long long PlaySeconds() {
    const char *given = std::getenv("TUMBRAVU_PROOF_SECONDS");
    long long s = given && *given ? std::atoll(given) : 0;
    return s > 0 ? s : 125;
}

void SleepMs(int ms) {
    usleep(static_cast<useconds_t>(ms) * 1000);
}

long long FileSize(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

std::vector<std::string> FilesStarting(const std::string &dir, const std::string &prefix) {
    std::vector<std::string> out;
    if (DIR *d = opendir(dir.c_str())) {
        while (struct dirent *e = readdir(d)) {
            std::string name = e->d_name;
            if (name.compare(0, prefix.size(), prefix) == 0) out.push_back(name);
        }
        closedir(d);
    }
    return out;
}

const char kNameDialog[] = "modal \xEF\xBE\x8A\xEF\xBD\xB2\xEF\xBD\xBD\xEF\xBD\xBA\xEF\xBD\xB1";

// Plays as a hurried player does: shifts, turns, short fast drops and
// pauses between keys, all of random kind and length. A game that ends
// meanwhile is taken to its end: the box closed, a name typed, copied and
// pasted in the dialog, the table's box closed, and a new game begun.
class Player {
  public:
    Player(Session *x, unsigned seed) : x_(x), random_(seed) {}

    void PlayFor(long long ms) {
        for (long long end = xtest::NowMs() + ms; xtest::NowMs() < end && !x_->Ended();) {
            Step();
            if (GameOverSince()) FinishGame();
        }
    }

    void Step() {
        int r = Draw(0, 99);
        if (r < 30) {
            const char *side = Draw(0, 1) ? "Left" : "Right";
            for (int n = Draw(1, 3); n > 0; --n) x_->Xdo({"key", "--delay", "20", side});
        } else if (r < 50) {
            x_->Xdo({"key", "Up"});
        } else if (r < 72) {
            x_->Xdo({"keydown", "Down"});
            SleepMs(Draw(40, 400));
            x_->Xdo({"keyup", "Down"});
        } else {
            SleepMs(Draw(20, 600));
        }
    }

    // Holds Down until the game is over, then takes it to its end.
    bool EndTheGame() {
        x_->Xdo({"keydown", "Down"});
        bool over = false;
        for (long long end = xtest::NowMs() + 90000; !over && xtest::NowMs() < end; SleepMs(100))
            over = GameOverSince();
        x_->Xdo({"keyup", "Down"});
        if (over) FinishGame();
        return over;
    }

    int Draw(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }
    int namesTyped() const { return namesTyped_; }
    int gamesEnded() const { return gamesEnded_; }

  private:
    // Whether the trace shows a game over since the last look.
    bool GameOverSince() {
        std::vector<std::string> trace = x_->Trace();
        bool over = false;
        for (size_t i = seen_; i < trace.size(); ++i)
            over = over || trace[i].compare(0, 15, "modal Game Over") == 0;
        seen_ = trace.size();
        return over;
    }

    void FinishGame() {
        ++gamesEnded_;
        size_t from = x_->Trace().size();
        SleepMs(Draw(100, 1200));
        x_->Key("Return");
        if (x_->WaitTrace(kNameDialog, 3000, from)) {
            x_->Xdo({"type", "--delay", "60", "ab"});
            x_->Key("shift+Home");
            x_->Key("ctrl+c");
            x_->Key("End");
            x_->Key("ctrl+v");
            x_->Key("Return");
            ++namesTyped_;
            if (x_->WaitTrace("modal High Score", 5000, from)) {
                SleepMs(Draw(100, 1500));
                x_->Key("Return");
            }
        }
        seen_ = x_->Trace().size();
        x_->Key("alt+f");
        x_->Key("n");
    }

    Session *x_;
    std::mt19937 random_;
    size_t seen_ = 0;
    int namesTyped_ = 0;
    int gamesEnded_ = 0;
};

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
};

Pixels Read(const std::string &path) {
    Pixels p;
    std::string error;
    EXPECT_TRUE(screentest::ReadPng(path, &p.width, &p.height, &p.rgb, &error))
        << path << ": " << error;
    return p;
}

// The replay tool's run of `recording` with the score file's folder `dir`
// and its last picture in `picture`; its output.
std::string Replay(const std::string &recording, const std::string &dir, const std::string &picture,
                   int *status) {
    return xtest::Run(
        {kReplayTool, "--windows-dir", dir, "--shot", "2147483647=" + picture, recording}, 120000,
        status);
}

TEST(RecordProof, ALiveGameReplaysToTheSamePictureAndScoreFile) {
    const unsigned seed = Seed();
    std::printf("seed %u\n", seed);
    RecordProperty("seed", std::to_string(seed));
    Session x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    const std::string livePicture = x.dir() + "/live.png";
    setenv("TUMBRAVU_LAST_PICTURE", livePicture.c_str(), 1);
    ASSERT_TRUE(x.Start(kProgram)) << "no window";
    unsetenv("TUMBRAVU_LAST_PICTURE");
    const long long started = xtest::NowMs();
    const long long length = PlaySeconds() * 1000;
    Player player(&x, seed);

    // The first game: play, a pause, a change of scheme from the menu.
    player.PlayFor(length / 6);
    x.Key("Escape");
    SleepMs(player.Draw(500, 2500));
    x.Key("Escape");
    player.PlayFor(length / 12);
    x.Key("alt+o");
    x.Key("m");
    player.PlayFor(length / 12);
    // Then to its end, and a name typed, copied and pasted in the dialog.
    ASSERT_TRUE(player.EndTheGame()) << "the game did not end";
    // A new game, played until the time is up, then the end asked for as
    // the desktop's logout asks: a signal.
    player.PlayFor(started + length - xtest::NowMs());
    x.Key("alt+o");
    x.Key("c");
    player.PlayFor(player.Draw(200, 3000));
    ASSERT_FALSE(x.Ended()) << "the program ended by itself";
    const long long played = xtest::NowMs() - started;
    kill(x.pid(), SIGTERM);
    ASSERT_EQ(x.WaitExit(10000), 0);
    ASSERT_GE(played, 120000) << "shorter than two minutes";

    const std::string data = x.dataHome() + "/tumbravu";
    const std::string recording = data + "/last-game.tumbrec";
    const std::vector<uint8_t> liveScores = xtest::ReadFile(x.scoreFile());
    ASSERT_EQ(liveScores.size(), 52u);
    ASSERT_GE(player.namesTyped(), 1);
    EXPECT_EQ(xtest::NameAt(liveScores, 6), "abab") << "the name typed, copied and pasted";
    ASSERT_GT(FileSize(recording), 0);
    // The games that ended, and the one the signal cut short.
    std::printf("played %lld ms, %d games, recording %lld bytes\n", played, player.gamesEnded() + 1,
                FileSize(recording));
    RecordProperty("recording_bytes", std::to_string(FileSize(recording)));
    EXPECT_LE(FileSize(recording) * 300000 / played, 30 * 1024) << "more than 30 KB for 5 minutes";

    int status = -1;
    const std::string replayDir = x.dir() + "/replayed";
    const std::string replayPicture = x.dir() + "/replay.png";
    std::string out = Replay(recording, replayDir, replayPicture, &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("box High Score"), std::string::npos) << out;
    Pixels live = Read(livePicture), replayed = Read(replayPicture);
    ASSERT_GT(live.width, 0);
    EXPECT_EQ(replayed.width, live.width);
    EXPECT_EQ(replayed.height, live.height);
    EXPECT_TRUE(replayed.rgb == live.rgb) << "the last pictures differ";
    EXPECT_EQ(xtest::ReadFile(replayDir + "/Vuzarivo.hsc"), liveScores);

    // Each game that entered the table was kept under its entry's name, and
    // its recording plays to the table as it was written then.
    std::vector<std::string> best = FilesStarting(data, "best-");
    // Two equal entries (same score, same name) share one.
    std::vector<std::vector<uint8_t>> entries;
    for (size_t at = 2; at < 44; at += 14) {
        std::vector<uint8_t> entry(liveScores.begin() + at, liveScores.begin() + at + 14);
        if (xtest::Int32At(liveScores, at) > 0 &&
            std::find(entries.begin(), entries.end(), entry) == entries.end())
            entries.push_back(entry);
    }
    EXPECT_EQ(best.size(), entries.size());
    for (const std::string &name : best) {
        SCOPED_TRACE(name);
        const std::string dir = x.dir() + "/" + name + ".dir";
        out = Replay(data + "/" + name, dir, dir + ".png", &status);
        EXPECT_EQ(status, 0) << out;
        std::vector<uint8_t> table = xtest::ReadFile(dir + "/Vuzarivo.hsc");
        ASSERT_EQ(table.size(), 52u);
        // The entry the file is named after is in the table it left.
        const std::string score = name.substr(5, name.find('-', 5) - 5);
        bool found = false;
        for (size_t at = 2; at < 44; at += 14)
            found = found || std::to_string(xtest::Int32At(table, at)) == score;
        EXPECT_TRUE(found) << score;
    }
}

}  // namespace
