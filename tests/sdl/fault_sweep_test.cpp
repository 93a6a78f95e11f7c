// The native program with its display or a window taken away, in each state
// a player can leave it in, at a random moment: it must end (or, for a box's
// window, go on) without hanging or crashing, and keep what it would keep
// on a normal exit. Each case runs TUMBRAVU_SWEEP_ROUNDS rounds (2 unless
// set), each in an X server of its own; the rounds spread their moments
// over the whole window of timing, the first at its start, the last at its
// end. tests/sdl/fault_sweep.sh runs many rounds and tabulates them.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <thread>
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

enum class State {
    Attract,  // the waiting game, before its first key
    Playing,
    Paused,
    MenuOpen,  // the File menu's popup showing
    AboutBox,
    HighScoreBox,
    NameDialog,    // with a name typed
    GameOverWait,  // the 500 ms and the sound after the last piece
    GameOverBox,
};

enum class Fault {
    MainWindowDestroyed,  // by another client
    BoxDestroyed,         // the box's or dialog's window, by another client
    ServerKilled,         // SIGKILL to the X server
    ServerEnded,          // SIGTERM to the X server
    TermAndServerKilled,  // SIGTERM to the program and SIGKILL to the server at once
};

struct Cell {
    const char *name;
    State state;
    Fault fault;
    friend void PrintTo(const Cell &c, std::ostream *os) { *os << c.name; }
};

const char *const kStateNames[] = {"Attract",    "Playing",      "Paused",
                                   "MenuOpen",   "AboutBox",     "HighScoreBox",
                                   "NameDialog", "GameOverWait", "GameOverBox"};
const char *const kFaultNames[] = {"MainWindowDestroyed", "BoxDestroyed", "ServerKilled",
                                   "ServerEnded", "TermAndServerKilled"};

std::vector<Cell> AllCells() {
    std::vector<Cell> cells;
    static std::vector<std::string> names;
    names.reserve(9 * 5);
    for (int s = 0; s < 9; ++s) {
        for (int f = 0; f < 5; ++f) {
            names.push_back(std::string(kStateNames[s]) + "_" + kFaultNames[f]);
            cells.push_back(
                Cell{names.back().c_str(), static_cast<State>(s), static_cast<Fault>(f)});
        }
    }
    return cells;
}

int Rounds() {
    const char *v = std::getenv("TUMBRAVU_SWEEP_ROUNDS");
    int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 2;
}

bool ReachesTheGameOver(State s) {
    return s == State::NameDialog || s == State::GameOverWait || s == State::GameOverBox;
}

// The X server's process: the child of this one named Xvfb (a round's
// session is the only one alive). 0 when none is found.
pid_t ServerPid() {
    DIR *proc = opendir("/proc");
    if (!proc) return 0;
    pid_t found = 0;
    while (dirent *entry = readdir(proc)) {
        pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        size_t close = line.rfind(')');
        if (close == std::string::npos || line.find("(Xvfb)") == std::string::npos) continue;
        char state = 0;
        long parent = 0;
        std::istringstream rest(line.substr(close + 1));
        if (!(rest >> state >> parent) || parent != getpid()) continue;
        found = pid;
    }
    closedir(proc);
    return found;
}

// Whether the process has ended (a zombie, its files closed) or is gone.
bool Ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    size_t close = line.rfind(')');
    return close == std::string::npos || line.compare(close + 1, 3, " Z ") == 0;
}

// When a killed X server has really gone: its clients see the hang-up
// only then, which a loaded machine can delay.
class EndWatch {
  public:
    void Start(pid_t pid) {
        thread_ = std::thread([this, pid]() {
            for (long long until = NowMs() + 5000; !Ended(pid) && NowMs() < until;) usleep(500);
            at_ = NowMs();
        });
    }
    // The time it went, or -1 when it was not watched.
    long long Join() {
        if (thread_.joinable()) thread_.join();
        return at_;
    }
    ~EndWatch() { Join(); }

  private:
    std::thread thread_;
    long long at_ = -1;
};

void SleepMs(int ms) {
    if (ms > 0) usleep(static_cast<useconds_t>(ms) * 1000);
}

// One round: an X server of its own with the program in it.
class Round {
  public:
    explicit Round(std::mt19937 *random) : random_(*random) {}
    Session &x() { return x_; }

    // Brings the program into the cell's state; false with a reason when
    // a step fails.
    bool Reach(State state, std::string *why) {
        traced_ = x_.Trace().size();
        x_.Key("alt+o");
        x_.Key("m");  // monochrome: the exit write must store it
        switch (state) {
            case State::Attract:
                break;
            case State::Playing:
                x_.Key("Up");
                break;
            case State::Paused:
                x_.Key("Up");
                x_.Key("Escape");
                break;
            case State::MenuOpen:
                x_.Key("alt+f");
                break;
            case State::AboutBox:
                return OpenBox("alt+h", "a", why);
            case State::HighScoreBox:
                return OpenBox("alt+f", "s", why);
            case State::NameDialog:
                if (x_.TypeIntoNameDialog("abc").empty()) return Fail("no name dialog", why);
                box_ = x_.ModalWindow();
                break;
            case State::GameOverWait:
                if (!DropUntil("sleep 500")) return Fail("the game did not end", why);
                break;
            case State::GameOverBox:
                if (!DropUntil("modal Game Over")) return Fail("no Game Over box", why);
                box_ = x_.ModalWindow();
                if (box_.empty()) return Fail("the Game Over box shows no window", why);
                break;
        }
        return true;
    }

    // Holds Down, which piles the pieces up, until the trace shows `line`.
    bool DropUntil(const std::string &line) {
        x_.Xdo({"keydown", "Down"});
        bool seen = x_.WaitTrace(line, 60000, traced_);
        x_.Xdo({"keyup", "Down"});
        return seen;
    }

    bool OpenBox(const std::string &menu, const std::string &item, std::string *why) {
        x_.Key(menu);
        x_.Key(item);
        box_ = x_.ModalWindow();
        return box_.empty() ? Fail("no box for " + menu + " " + item, why) : true;
    }

    static bool Fail(const std::string &what, std::string *why) {
        *why = what;
        return false;
    }

    // The box the fault takes away in a state that has none of its own: one
    // opened over that state, or for the game-over wait the box that ends it.
    bool BoxFor(State state, std::string *why) {
        if (!box_.empty()) return true;
        if (state == State::MenuOpen) {
            x_.Key("s");  // High Score, from the open menu
        } else if (state == State::GameOverWait) {
            box_ = x_.ModalWindow(10000);
            return box_.empty() ? Fail("no Game Over box", why) : true;
        } else {
            x_.Key("alt+h");
            x_.Key("a");
        }
        box_ = x_.ModalWindow();
        return box_.empty() ? Fail("no box to destroy", why) : true;
    }

    // The moment of the fault, this round's slice of the state's window.
    int DelayMs(State state, int round, int rounds) {
        // The game-over wait lasts the pause and the sound; elsewhere a
        // gravity step, a blink or a caret's half period is within this.
        int window = 500;
        if (state == State::GameOverWait) {
            window = 500 + SoundWaitMs();
        }
        int from = window * round / rounds, to = window * (round + 1) / rounds;
        std::uniform_int_distribution<int> pick(from, std::max(from, to - 1));
        return pick(random_);
    }

    int SoundWaitMs() {
        for (const std::string &line : x_.Trace())
            if (line.compare(0, 11, "sound-wait ") == 0) return std::atoi(line.c_str() + 11);
        return 400;  // not traced yet: about the length of the clip
    }

    // Takes the display or the window away; the time it was done, -1 when
    // the X server was not found.
    long long Inflict(Fault fault) {
        pid_t server = ServerPid();
        // kill(0) would hit this process's whole group.
        if (server <= 0) return -1;
        long long at = NowMs();
        switch (fault) {
            case Fault::MainWindowDestroyed:
                x_.DestroyFromOutside(x_.mainWindow());
                break;
            case Fault::BoxDestroyed:
                x_.DestroyFromOutside(box_);
                break;
            case Fault::ServerKilled:
                kill(server, SIGKILL);
                serverEnd_.Start(server);
                break;
            case Fault::ServerEnded:
                x_.EndServer();
                break;
            case Fault::TermAndServerKilled:
                // Either may come first, as at a logout.
                if (random_() % 2) {
                    kill(x_.pid(), SIGTERM);
                    kill(server, SIGKILL);
                } else {
                    kill(server, SIGKILL);
                    kill(x_.pid(), SIGTERM);
                }
                serverEnd_.Start(server);
                break;
        }
        return at;
    }

    // After a box's window went: the box ended, the program runs on, and
    // whatever boxes follow (the name dialog, the table) are answered by
    // their default button before Quit.
    long long GoOnAndQuit() {
        EXPECT_TRUE(x_.WaitTrace("modal-closed", 1000, boxTraced_)) << "the box did not end";
        for (int i = 0; i < 4; ++i) {
            std::string next = x_.ModalWindow(700);
            if (next.empty()) break;
            x_.Xdo({"windowfocus", "--sync", next});
            x_.Key("Return");
            SleepMs(200);
        }
        x_.Xdo({"windowfocus", "--sync", x_.mainWindow()});
        x_.Key("alt+f");
        long long at = NowMs();
        x_.Key("q");
        return at;
    }

    // When the killed server had gone, -1 when none was killed.
    long long ServerGoneAt() { return serverEnd_.Join(); }

    // Marks where the trace stood before the fault.
    void MarkTrace() { boxTraced_ = x_.Trace().size(); }

  private:
    std::mt19937 &random_;
    EndWatch serverEnd_;
    Session x_;
    std::string box_;
    size_t traced_ = 0, boxTraced_ = 0;
};

class FaultSweep : public ::testing::TestWithParam<Cell> {
  protected:
    std::mt19937 random_{std::random_device{}()};
};

}  // namespace

// One round of a cell; its failures are the test's.
int PartsSoFar() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

void RunRound(const Cell &c, int i, int rounds, std::mt19937 *random, int partsBefore) {
    Round round(random);
    Session &x = round.x();
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.Start(kProgram)) << "no window";
    std::string why;
    ASSERT_TRUE(round.Reach(c.state, &why)) << why;
    if (c.fault == Fault::BoxDestroyed) {
        ASSERT_TRUE(round.BoxFor(c.state, &why)) << why;
    }

    int delay = round.DelayMs(c.state, i, rounds);
    SleepMs(delay);
    round.MarkTrace();
    bool signalled = c.fault == Fault::TermAndServerKilled;
    long long from = round.Inflict(c.fault);
    ASSERT_GE(from, 0) << "the X server's process was not found";
    if (c.fault == Fault::BoxDestroyed) from = round.GoOnAndQuit();
    int code = x.WaitExit(5000);
    long long took = NowMs() - from;
    long long gone = round.ServerGoneAt();
    std::printf(
        "sweep %s %s round %d delay %d: exit %d after %lld ms%s\n",
        kStateNames[static_cast<int>(c.state)], kFaultNames[static_cast<int>(c.fault)], i, delay,
        code, took,
        gone < 0 ? ""
                 : (" (the server had gone after " + std::to_string(gone - from) + " ms)").c_str());
    EXPECT_EQ(code, 0) << "-1 is a hang, above 128 a signal";
    EXPECT_LT(took, signalled ? 300 : 1000);
    std::vector<uint8_t> f = xtest::ReadFile(x.scoreFile());
    EXPECT_EQ(f.size(), 52u) << "no score file written";
    if (f.size() != 52) f.assign(52, 0);
    EXPECT_EQ(Int32At(f, 44), kMonochrome) << "the colour scheme was lost";
    if (c.state == State::NameDialog || c.state == State::GameOverBox ||
        (c.fault == Fault::BoxDestroyed && ReachesTheGameOver(c.state))) {
        // The game's boxes were reached: their ends enter the score, under
        // the name the dialog offers when the end comes before it.
        EXPECT_GT(Int32At(f, 2), 0) << "the finished game's score was lost";
    } else if (!ReachesTheGameOver(c.state)) {
        EXPECT_EQ(Int32At(f, 2), 0);
    }
    // An end that comes in the game-over wait may be served before the
    // paint that would open the Game Over box: the score is then not
    // entered, as the box was never reached.
    if (c.state == State::NameDialog) {
        EXPECT_EQ(NameAt(f, 6), "abc") << "the typed name was lost";
    }
    if (PartsSoFar() != partsBefore) {
        // The program's own account of its last steps, on its clock (ms
        // since it started).
        std::vector<std::string> trace = x.Trace();
        for (size_t k = trace.size() > 12 ? trace.size() - 12 : 0; k < trace.size(); ++k)
            std::printf("  trace: %s\n", trace[k].c_str());
    }
}

TEST_P(FaultSweep, EndsOrGoesOnKeepingWhatWasChosen) {
    const Cell &c = GetParam();
    const int rounds = Rounds();
    for (int i = 0; i < rounds; ++i) {
        SCOPED_TRACE("round " + std::to_string(i));
        int before = PartsSoFar();
        RunRound(c, i, rounds, &random_, PartsSoFar());
        // Every round is counted, failed or not.
        std::printf("sweep-result %s %s round %d: %s\n", kStateNames[static_cast<int>(c.state)],
                    kFaultNames[static_cast<int>(c.fault)], i,
                    PartsSoFar() == before ? "ok" : "FAILED");
        std::fflush(stdout);
    }
}

INSTANTIATE_TEST_SUITE_P(Native, FaultSweep, ::testing::ValuesIn(AllCells()),
                         [](const ::testing::TestParamInfo<Cell> &p) {
                             return std::string(p.param.name);
                         });
