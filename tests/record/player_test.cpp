// A recorded run played back: the same frames and the same score file, also
// when the file was busy at the time; a program that does not make the
// recorded calls is stopped with a reason; the watcher's keys pace the
// replay and never reach the program.
#include <windows.h>
#include <algorithm>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

#include "platform/record/watch_pacer.h"
#include "platform/virtual/virtual_backend.h"
#include "platform/virtual/vt.h"
#include "res/resource.h"
#include "tests/record/replay_fixture.h"

namespace {

using record::Entry;

// A table with two entries, settings colour and sound off.
std::string ScoreFileWithTwoEntries() {
    std::string f("\x01\x02", 2);
    auto entry = [&f](int32_t score, const char *name) {
        for (int i = 0; i < 4; ++i) f.push_back(static_cast<char>((uint32_t)score >> (8 * i)));
        std::string n(name);
        n.resize(10, '\0');
        f += n;
    };
    entry(900, "old");
    entry(40, "low");
    entry(0, "...");
    for (int32_t v : {CMD_SCHEME_COLOUR, CMD_SOUND_OFF})
        for (int i = 0; i < 4; ++i) f.push_back(static_cast<char>((uint32_t)v >> (8 * i)));
    return f;
}

// A game to its end, a name typed, the scheme changed, a pause, the end.
void PlayAGame() {
    vt::SetBoxDelay(700);
    vt::AnswerDialog("abc");
    vt::KeyDown(300, VK_UP);
    vt::KeyDown(500, VK_LEFT);
    vt::KeyDown(2000, VK_ESCAPE);  // pause
    vt::KeyDown(3500, VK_ESCAPE);  // and on
    for (uint32_t t = 4000; t < 30000; t += 40) vt::KeyDown(t, VK_DOWN);
    vt::KeyUp(30000, VK_DOWN);
    vt::MenuCommand(31000, CMD_SCHEME_MONO);
    vt::CloseWindow(32000);
}

size_t CountOf(const std::vector<Entry> &entries, Entry::Kind kind, int64_t value = -1) {
    size_t n = 0;
    for (const Entry &e : entries) n += e.kind == kind && (value < 0 || e.value == value);
    return n;
}

// With `sameTimes`, each frame came at the same time of the display's clock.
void ExpectSameRun(const RunResult &live, const RunResult &replay, bool sameTimes = true) {
    EXPECT_EQ(replay.exitCode, live.exitCode);
    EXPECT_EQ(replay.frameHashes.size(), live.frameHashes.size());
    for (size_t i = 0; i < std::min(live.frameHashes.size(), replay.frameHashes.size()); ++i) {
        ASSERT_EQ(replay.frameHashes[i], live.frameHashes[i]) << "frame " << i;
        if (sameTimes) {
            ASSERT_EQ(replay.frameTimes[i], live.frameTimes[i]) << "frame " << i;
        }
    }
    EXPECT_TRUE(replay.lastFrame == live.lastFrame);
    EXPECT_EQ(replay.scoreFile, live.scoreFile);
}

TEST_F(ReplayTest, AGamePlayedBackShowsTheSameFramesAndLeavesTheSameScoreFile) {
    RunResult live = Record(PlayAGame, ScoreFileWithTwoEntries());
    ASSERT_EQ(live.exitCode, 0);
    ASSERT_GT(live.frameHashes.size(), 50u);
    ASSERT_EQ(live.scoreFile.size(), 52u);
    ASSERT_NE(live.scoreFile, ScoreFileWithTwoEntries()) << "the game entered the table";
    std::vector<Entry> entries = Decode(live.body);
    EXPECT_GT(CountOf(entries, Entry::Input), 600u);
    EXPECT_GE(CountOf(entries, Entry::FileOpen, 0), 2u);

    RunResult replay = Play(entries);
    ExpectSameRun(live, replay);
    EXPECT_TRUE(replay.playedToEnd);
    EXPECT_FALSE(replay.mismatched) << replay.mismatchDetail;
}

// Another copy of the program holds the score file while this one starts:
// every open of the start-up read fails busy, after the store's retries, and
// the replay fails them the same way with no one holding the file.
TEST_F(ReplayTest, OpensRefusedAsBusyAreRefusedAgainInTheReplay) {
    int holder = -1;
    auto hold = [&holder]() {
        holder = open((vt::WindowsDir() + "/Vuzarivo.hsc").c_str(), O_RDWR);
        ASSERT_GE(holder, 0);
        ASSERT_EQ(flock(holder, LOCK_EX), 0);
    };
    RunResult live = Record(
        [&]() {
            hold();
            PlayAGame();
        },
        ScoreFileWithTwoEntries(), [&holder]() { close(holder); });
    ASSERT_EQ(live.exitCode, 0);
    std::vector<Entry> entries = Decode(live.body);
    ASSERT_GE(CountOf(entries, Entry::FileOpen, ERROR_SHARING_VIOLATION), 80u);

    RunResult replay = Play(entries);
    EXPECT_EQ(replay.mismatchDetail, "");
    ExpectSameRun(live, replay);
}

// The name comes from the clipboard, pasted with Ctrl+V into the dialog:
// the replay pastes what the clipboard held then, whatever it holds now.
TEST_F(ReplayTest, TheClipboardPastedIsTheRecordedOne) {
    auto pasteAName = []() {
        vt::SetBoxDelay(700);
        vt::LeaveDialogsToInput(true);
        vt::SetClipboard("zed");
        for (uint32_t t = 100; t < 8000; t += 40) vt::KeyDown(t, VK_DOWN);
        vt::KeyUp(8000, VK_DOWN);
        vt::KeyDown(12000, VK_CONTROL);
        vt::KeyDown(12050, 'V');
        vt::KeyUp(12100, 'V');
        vt::KeyUp(12150, VK_CONTROL);
        vt::KeyDown(12500, VK_RETURN);
        vt::CloseWindow(16000);
    };
    RunResult live = Record(pasteAName);
    ASSERT_EQ(live.scoreFile.size(), 52u);
    ASSERT_EQ(live.scoreFile.substr(6, 4), std::string("zed\0", 4)) << "the name was pasted";
    std::vector<Entry> entries = Decode(live.body);
    EXPECT_EQ(CountOf(entries, Entry::ClipboardText), 1u);

    RunResult replay = Play(entries, nullptr, []() { vt::SetClipboard("other"); });
    ExpectSameRun(live, replay);
}

struct Fault {
    const char *what;
    std::function<void(std::vector<Entry> *)> make;
    const char *detail;
};

size_t IndexOf(const std::vector<Entry> &entries, Entry::Kind kind, size_t nth) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].kind == kind && nth-- == 0) return i;
    ADD_FAILURE() << "too few entries of the kind";
    return 0;
}

TEST_F(ReplayTest, AProgramThatDoesNotMakeTheRecordedCallsIsStopped) {
    RunResult live = Record(PlayAGame, ScoreFileWithTwoEntries());
    const std::vector<Entry> entries = Decode(live.body);
    const std::vector<Fault> faults = {
        {"a clock reading left out",
         [](std::vector<Entry> *v) { v->erase(v->begin() + IndexOf(*v, Entry::Now, 500)); },
         "asked for"},
        {"a wait added",
         [](std::vector<Entry> *v) {
             Entry wait;
             wait.kind = Entry::Wait;
             v->insert(v->begin() + IndexOf(*v, Entry::Now, 700), wait);
         },
         "asked for"},
        {"a sleep of another length",
         [](std::vector<Entry> *v) { (*v)[IndexOf(*v, Entry::Sleep, 2)].value += 1; }, "slept"},
        {"a file of another name",
         [](std::vector<Entry> *v) { (*v)[IndexOf(*v, Entry::FileOpen, 1)].text = "other.hsc"; },
         "another name"},
        {"the box not opened",
         [](std::vector<Entry> *v) { (*v)[IndexOf(*v, Entry::ModalOpened, 0)].kind = Entry::Wait; },
         "a box opening"},
    };
    for (const Fault &fault : faults) {
        SCOPED_TRACE(fault.what);
        std::vector<Entry> changed = entries;
        fault.make(&changed);
        RunResult replay = Play(changed);
        EXPECT_TRUE(replay.mismatched);
        EXPECT_FALSE(replay.playedToEnd);
        EXPECT_NE(replay.mismatchDetail.find(fault.detail), std::string::npos)
            << replay.mismatchDetail;
        EXPECT_EQ(replay.exitCode, 0) << "the program ends as when asked to";
        EXPECT_LT(replay.frameHashes.size(), live.frameHashes.size() + 20);
    }
}

// A recording that ends before the program would (a run cut off by a
// crash): the program is asked to end there, as by a signal.
TEST_F(ReplayTest, TheEndOfTheRecordingEndsTheProgram) {
    RunResult live = Record(PlayAGame, ScoreFileWithTwoEntries());
    std::vector<Entry> entries = Decode(live.body);
    entries.resize(entries.size() / 3);
    Entry finish;
    finish.kind = Entry::Finish;
    entries.push_back(finish);
    RunResult replay = Play(entries);
    EXPECT_TRUE(replay.playedToEnd);
    EXPECT_EQ(replay.exitCode, 0);
    ASSERT_FALSE(replay.frameHashes.empty());
    EXPECT_LT(replay.frameHashes.size(), live.frameHashes.size());
    for (size_t i = 0; i + 1 < replay.frameHashes.size(); ++i)
        ASSERT_EQ(replay.frameHashes[i], live.frameHashes[i]) << "frame " << i;
}

// The display's clock stands for real time here: the watcher's keys on it
// choose 8x at 1 s and pause from 2 s to 5 s.
TEST_F(ReplayTest, TheWatchersKeysPaceTheReplayAndNeverReachTheProgram) {
    RunResult live = Record(PlayAGame, ScoreFileWithTwoEntries());
    std::vector<Entry> entries = Decode(live.body);
    // Time counts from the clock as recording began.
    ASSERT_EQ(entries.front().kind, Entry::Start);
    const uint32_t first = static_cast<uint32_t>(entries.front().value);
    uint32_t last = first;
    for (const Entry &e : entries)
        if (e.kind == Entry::Now) last = static_cast<uint32_t>(e.value);
    uint32_t length = last - first;
    ASSERT_GT(length, 20000u);

    record::WatchPacer pacer(&vt::Instance());
    auto keys = []() {
        vt::KeyDown(1000, '8');
        vt::KeyDown(1500, VK_DOWN);  // a drop, if it reached the program
        vt::KeyDown(2000, VK_SPACE);
        vt::KeyDown(5000, VK_SPACE);
    };
    RunResult replay = Play(entries, &pacer, keys);
    EXPECT_FALSE(replay.stoppedByWatcher);
    EXPECT_TRUE(replay.playedToEnd);
    ExpectSameRun(live, replay, false);
    // 1 s at 1x, 1 s at 8x, 3 s paused, the rest at 8x.
    uint32_t recorded = live.frameTimes.back() - first;
    ASSERT_GT(recorded, 9000u);
    double expected = 5000 + (recorded - 9000) / 8.0;
    EXPECT_NEAR(replay.frameTimes.back(), expected, 40.0);
    EXPECT_NEAR(replay.frameTimes.back(), 5000 + (length - 9000) / 8.0, 400.0);
}

TEST_F(ReplayTest, TheWatcherStopsTheReplay) {
    RunResult live = Record(PlayAGame, ScoreFileWithTwoEntries());
    std::vector<Entry> entries = Decode(live.body);
    record::WatchPacer pacer(&vt::Instance());
    RunResult replay = Play(entries, &pacer, []() { vt::KeyDown(3000, 'Q'); });
    EXPECT_TRUE(replay.stoppedByWatcher);
    EXPECT_FALSE(replay.playedToEnd);
    EXPECT_EQ(replay.exitCode, 0);
    EXPECT_LT(replay.frameHashes.size(), live.frameHashes.size() / 2);
    EXPECT_LE(replay.frameTimes.back(), 3100u);
}

}  // namespace
