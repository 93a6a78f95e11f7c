// Runs the whole program on the virtual backend with a recorder around it,
// and plays a recording back into it, keeping what both runs showed and the
// score file each left.
#ifndef TUMBRAVU_TESTS_RECORD_REPLAY_FIXTURE_H
#define TUMBRAVU_TESTS_RECORD_REPLAY_FIXTURE_H

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/record/format.h"
#include "platform/record/player.h"

struct RunResult {
    int exitCode = -1;
    std::vector<uint64_t> frameHashes;  // of every present, in order
    std::vector<uint32_t> frameTimes;   // the display's clock at each
    std::vector<uint32_t> lastFrame;    // the pixels of the last present
    std::string scoreFile;              // the score file's bytes at the end
    std::string body;                   // what the recorder logged
    // How a replay went (see record::Player).
    bool playedToEnd = false;
    bool mismatched = false;
    bool stoppedByWatcher = false;
    std::string mismatchDetail;
};

class ReplayTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the program with input scheduled by `script` (vt:: calls), with
    // `scoreFile` as the score file at start (none when empty), and
    // `duringRun` called from the first present on.
    RunResult Record(const std::function<void()> &script, const std::string &scoreFile = "",
                     const std::function<void()> &duringRun = nullptr);
    // Plays `entries` back, the virtual backend as the display.
    // `displayInput` schedules input on the display (vt:: calls), as a
    // watcher's.
    RunResult Play(const std::vector<record::Entry> &entries, record::Pacer *pacer = nullptr,
                   const std::function<void()> &displayInput = nullptr);
    static std::vector<record::Entry> Decode(const std::string &body);
};

#endif
