/*
 * Runs WinMain inside the test process, with a recorder or a player wrapped round the shared
 * virtual backend. Both paths reset that backend, schedule their input, then go through one helper
 * that clears the program's globals, collects the presented frames through a hook and puts the
 * plain backend back. The score file is read once the run is over. Hooks and wrappers refer to
 * locals here, so they are detached before those locals go.
 */
#include "tests/record/replay_fixture.h"

#include <windows.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/game.h"
#include "platform/core/core.h"
#include "platform/record/recorder.h"
#include "platform/virtual/virtual_backend.h"
#include "platform/virtual/vt.h"
#include "store/score_file.h"

namespace {

// Mixes in each whole pixel by xor and then multiply, so the hash depends on the order of the
// pixels as well as their values.
uint64_t HashPixels(const plat::Surface &s) {
    uint64_t h = 1469598103934665603ull;
    size_t n = static_cast<size_t>(s.width) * s.height;
    for (size_t i = 0; i < n; ++i) {
        h ^= s.pixels[i];
        h *= 1099511628211ull;
    }
    return h;
}

std::string ScoreFilePath() {
    return vt::WindowsDir() + "/Vuzarivo.hsc";
}

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The application-wide values as a fresh process has them: each run here
// is a process of its own.
void FreshProcess() {
    if (theGame != nullptr) {
        // The destructor is called by hand and the memory handed to free, so the game must live in
        // malloc'd storage. Clearing the pointer lets this run twice in a row.
        theGame->~Game();
        free(theGame);
        theGame = nullptr;
    }
    announceArmed = true;
    savedScheme = 0;
    savedSound = 0;
    std::memset(playerName, 0, sizeof playerName);
}

// Runs WinMain with `backend` in use, the virtual one's presents kept.
int RunWith(plat::Backend *backend, RunResult *result) {
    FreshProcess();
    vt::VirtualBackend &display = vt::Instance();
    display.presentHook = [result](const vt::Frame &frame) {
        plat::Surface s;
        s.width = frame.width;
        s.height = frame.height;
        s.pixels = frame.pixels.data();
        result->frameHashes.push_back(HashPixels(s));
        result->frameTimes.push_back(frame.time);
        result->lastFrame = frame.pixels;
    };
    plat::SetBackend(backend);
    int code = WinMain(plat::ProgramInstance(), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
    // The recorder or player is a local of the caller, so the backend setting must stop pointing
    // at it before the caller returns.
    plat::SetBackend(&display);
    display.presentHook = nullptr;
    return code;
}

}  // namespace

void ReplayTest::SetUp() {
    vt::Reset();
}

void ReplayTest::TearDown() {
    FreshProcess();
    vt::Reset();
}

std::vector<record::Entry> ReplayTest::Decode(const std::string &body) {
    std::vector<record::Entry> entries;
    std::string why;
    EXPECT_TRUE(record::DecodeBody(body, &entries, &why)) << why;
    return entries;
}

RunResult ReplayTest::Record(const std::function<void()> &script, const std::string &scoreFile,
                             const std::function<void()> &duringRun) {
    vt::Reset();
    vt::SetCalendarTime(1700000000);
    // An empty string means no file at all, not a file of no bytes.
    if (!scoreFile.empty()) {
        std::ofstream out(ScoreFilePath(), std::ios::binary);
        out << scoreFile;
    }
    script();
    RunResult result;
    record::Recorder recorder(&vt::Instance());
    recorder.Start();
    bool called = false;
    if (duringRun) {
        vt::Instance().journalSink = [&](const vt::Call &call) {
            if (!called && call.name == "EndPaint") {
                // Set before the call, so that an EndPaint journalled from within duringRun does
                // not run it again.
                called = true;
                duringRun();
            }
        };
    }
    result.exitCode = RunWith(&recorder, &result);
    recorder.Stop();
    vt::Instance().journalSink = nullptr;
    result.body = recorder.Body();
    result.scoreFile = ReadFile(ScoreFilePath());
    return result;
}

RunResult ReplayTest::Play(const std::vector<record::Entry> &entries, record::Pacer *pacer,
                           const std::function<void()> &displayInput) {
    vt::Reset();
    if (displayInput) displayInput();
    vt::VirtualBackend &display = vt::Instance();
    record::UnpacedReplay unpaced;
    // Without a pacer from the caller, the display's clock is set straight to each time the replay
    // reports.
    unpaced.reached = [&display](uint32_t since) { display.clock = since; };
    record::Player player(entries, &display, pacer ? pacer : &unpaced);
    player.Start();
    RunResult result;
    result.exitCode = RunWith(&player, &result);
    player.Stop();
    result.playedToEnd = player.PlayedToEnd();
    result.mismatched = player.Mismatched();
    result.stoppedByWatcher = player.StoppedByWatcher();
    result.mismatchDetail = player.MismatchDetail();
    result.scoreFile = ReadFile(ScoreFilePath());
    return result;
}
