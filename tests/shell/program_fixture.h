// Runs the whole program through WinMain on the virtual backend and keeps
// what a test needs to look at afterwards.
#ifndef TUMBRAVU_TESTS_SHELL_PROGRAM_FIXTURE_H
#define TUMBRAVU_TESTS_SHELL_PROGRAM_FIXTURE_H

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/virtual/vt.h"

// The game's state as one paint left it, taken at every present.
struct Snapshot {
    uint32_t time;
    int32_t score;
    int32_t pieceY;
    int32_t filledCells;  // cells of liveGrid that are not empty
    bool userStarted;
    bool gameOver;
    bool paused;
    int32_t colourScheme;
    int32_t soundSetting;
    uint64_t pixelHash;  // of the frame presented
};

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a 52-byte score file with an empty table and these settings.
    void PrepareScoreFile(int32_t scheme, int32_t sound);
    std::vector<uint8_t> ScoreFile() const;
    static int32_t FieldAt(const std::vector<uint8_t> &bytes, size_t offset);

    // WinMain through the virtual backend; snapshots are taken meanwhile.
    int Run();

    // Calls of one name made at exactly `time`, or within [from, to).
    std::vector<vt::Call> CallsAt(uint32_t time) const;
    std::vector<vt::Call> CallsIn(const std::string &name, uint32_t from, uint32_t to) const;
    std::vector<vt::Call> Boxes(const std::string &caption) const;
    // Every call made within [from, to), whatever its name.
    std::vector<vt::Call> AnyCallsIn(uint32_t from, uint32_t to) const;
    // Names of the calls of `names` from journal index `start` on, in order.
    std::vector<std::string> NamesFrom(size_t start, const std::vector<std::string> &names) const;
    // Index in the journal of the first call of `name` with these leading
    // args (any args when empty), from `start` on; -1 when none.
    int Find(const std::string &name, const std::vector<int64_t> &args = {},
             size_t start = 0) const;

    // The last snapshot taken at or before `time`; fails the test if none.
    Snapshot At(uint32_t time) const;
    std::vector<Snapshot> SnapshotsIn(uint32_t from, uint32_t to) const;

    // Down pressed every `step` ms from `from` to `to`: each press starts a
    // fast drop again, so pieces pile up quickly and the game ends. The key
    // is released at `to`, which ends the last fast drop.
    void DropPieces(uint32_t from, uint32_t to, uint32_t step = 40);

    // Called at each present after its snapshot, from within the paint.
    std::function<void(const Snapshot &)> afterPresent;

    std::vector<vt::Call> journal;
    std::vector<Snapshot> snapshots;
};

#endif
