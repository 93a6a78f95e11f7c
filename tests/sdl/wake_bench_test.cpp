// How often the native program wakes when it has nothing or little to do:
// the voluntary context switches of each of its threads (from
// /proc/PID/task/*/status: each is a sleep that ended in a wake-up; the
// switches the scheduler forces on a busy machine are other programs' turns,
// not wake-ups) over 20 s of attract mode and 20 s paused, sound
// off, with the dummy audio driver and with the one this machine chooses; and
// the CPU a held fast drop takes then. A silent program must have no thread
// of its own waking beside the main one and wake at most once a second in
// all, and attract mode (five pictures a second) at most 12 times. The figures are
// printed, thread by thread.
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "tests/sdl/xsession.h"

using xtest::Session;

namespace {

const char *const kProgram = TUMBRAVU_PROGRAM;
const int kStretchMs = 20000;
const int kSampleMs = 200;
const double kMostAttractWakesPerSecond = 12;
const double kMostPausedWakesPerSecond = 1;

// Context switches so far of every thread of a process, by thread id.
std::map<int, long long> Switches(pid_t pid, std::map<int, std::string> *names) {
    std::map<int, long long> out;
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = opendir(tasks.c_str());
    if (!dir) return out;
    while (dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        int tid = std::atoi(entry->d_name);
        std::ifstream status(tasks + "/" + entry->d_name + "/status");
        std::string line;
        long long n = 0;
        bool seen = false;
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
                n += std::atoll(line.c_str() + line.find(':') + 1);
                seen = true;
            }
        if (!seen) continue;  // ended while being read
        out[tid] = n;
        std::ifstream comm(tasks + "/" + entry->d_name + "/comm");
        std::getline(comm, (*names)[tid]);
    }
    closedir(dir);
    return out;
}

struct Wakes {
    std::map<int, double> perSecond;  // by thread id
    std::map<int, std::string> names;
    double total = 0;
    double mainThread = 0;
};

double NowS() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Wake-ups a second of each thread over `ms`. The threads are read every
// kSampleMs, so that one that ends in between (an audio device closed) has
// been counted up to its last reading; one that starts counts from zero.
Wakes CountWakes(pid_t pid, int ms) {
    Wakes w;
    std::map<int, long long> first = Switches(pid, &w.names), last = first;
    double start = NowS();
    for (int t = 0; t < ms; t += kSampleMs) {
        usleep(kSampleMs * 1000);
        for (const auto &[tid, n] : Switches(pid, &w.names)) {
            if (!first.count(tid)) first[tid] = 0;
            last[tid] = n;
        }
    }
    double seconds = NowS() - start;
    for (const auto &[tid, n] : last) {
        double rate = (n - first[tid]) / seconds;
        w.perSecond[tid] = rate;
        w.total += rate;
        if (tid == pid) w.mainThread = rate;
    }
    return w;
}

void Print(const char *what, const Wakes &w, double target) {
    std::printf("%s: %.1f wake-ups/s in all (target at most %.0f: %s)\n", what, w.total, target,
                w.total <= target ? "met" : "NOT met");
    for (const auto &[tid, rate] : w.perSecond)
        std::printf("  thread %d %-16s %.2f/s\n", tid, w.names.at(tid).c_str(), rate);
}

// Program and X server CPU, % of a core, while Down is held: three rounds
// of a second, each in a new game, before the well fills.
void PrintHeldFastDrop(Session &x, const char *what) {
    double wallMs = 0, program = 0, server = 0;
    for (int round = 0; round < 3; ++round) {
        x.Key("Left");  // the first key of a game starts it
        usleep(300 * 1000);
        x.Xdo({"keydown", "Down"});
        usleep(100 * 1000);
        double t0 = NowS(), program0 = x.CpuMs(), server0 = x.ServerCpuMs();
        usleep(1000 * 1000);
        wallMs += (NowS() - t0) * 1000;
        program += x.CpuMs() - program0;
        server += x.ServerCpuMs() - server0;
        x.Xdo({"keyup", "Down"});
        x.Key("alt+f");
        x.Key("n");
        usleep(300 * 1000);
    }
    std::printf("held fast drop, %s: program %.2f %%, X server %.2f %% of a core\n", what,
                100 * program / wallMs, 100 * server / wallMs);
}

struct Driver {
    const char *name;
    const char *audioDriver;  // empty: the one SDL chooses here
};

class Wakeups : public ::testing::TestWithParam<Driver> {};

TEST_P(Wakeups, SilentPausedAndAttractModeWakeSeldom) {
    const Driver &d = GetParam();
    Session x;
    ASSERT_TRUE(x.ok());
    // The session names the dummy driver; a starter script sets it again.
    std::string starter = x.dir() + "/start";
    {
        std::ofstream script(starter);
        script << "#!/bin/sh\n";
        if (*d.audioDriver)
            script << "export SDL_AUDIODRIVER=" << d.audioDriver << "\n";
        else
            script << "unset SDL_AUDIODRIVER\n";
        script << "exec '" << kProgram << "'\n";
    }
    ASSERT_EQ(chmod(starter.c_str(), 0755), 0);
    ASSERT_TRUE(x.Start(starter));
    std::printf("audio driver: %s\n", *d.audioDriver ? d.audioDriver : "this machine's");

    PrintHeldFastDrop(x, "sound on");
    x.Key("alt+o");
    x.Key("f");  // Sound Off, and a fresh game in attract mode
    usleep(1500 * 1000);
    Wakes attract = CountWakes(x.pid(), kStretchMs);
    Print("attract mode, sound off", attract, kMostAttractWakesPerSecond);
    EXPECT_LE(attract.total, kMostAttractWakesPerSecond);

    x.Key("Left");
    usleep(300 * 1000);
    x.Key("Escape");
    usleep(1500 * 1000);
    Wakes paused = CountWakes(x.pid(), kStretchMs);
    Print("paused, sound off", paused, kMostPausedWakesPerSecond);
    // The main thread's own waits are the event wait's; no other thread
    // has anything to do.
    EXPECT_LE(paused.total - paused.mainThread, 0.2) << "threads beside the main one woke";
    EXPECT_LE(paused.total, kMostPausedWakesPerSecond);
    x.Key("Escape");
    x.Key("alt+f");
    x.Key("n");
    usleep(300 * 1000);
    PrintHeldFastDrop(x, "sound off");

    x.Key("alt+f");
    x.Key("q");
    EXPECT_EQ(x.WaitExit(5000), 0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, Wakeups,
                         ::testing::Values(Driver{"Dummy", "dummy"}, Driver{"ThisMachines", ""}),
                         [](const ::testing::TestParamInfo<Driver> &p) {
                             return std::string(p.param.name);
                         });

}  // namespace
