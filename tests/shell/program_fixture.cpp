/*
 * Runs the whole program once for a test and turns the run into two records: the journal of calls
 * and a snapshot of the game for each present. A test first queues its input and, if it needs one,
 * a score file, then calls Run, which fills both. The query methods only read these records, so
 * they have nothing to find before Run. Both records carry the same virtual time in milliseconds,
 * which lets a test match a call with the state around it. SetUp and TearDown keep the global game
 * from leaking into the next test.
 */
#include "tests/shell/program_fixture.h"

#include <windows.h>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/game.h"

namespace {

// Writing and reading both go through this path, so a prepared file is the one ScoreFile reads
// back.
std::string ScoreFilePath() {
    return vt::WindowsDir() + "/Vuzarivo.hsc";
}

// Stores the low byte first: 300, or 0x12C, becomes 2C 01 00 00. The vector must already reach
// offset + 3, since the index is not checked.
void PutField(std::vector<uint8_t> *bytes, size_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i) (*bytes)[offset + i] = (uint8_t)((uint32_t)value >> (8 * i));
}

}  // namespace

void ProgramTest::SetUp() {
    // The application-wide values start as a fresh process has them.
    theGame = nullptr;
    announceArmed = true;
    vt::Reset();
    vt::SetCalendarTime(1000000000);
    // No test may hang: whatever a script forgets, the window closes.
    vt::SetEndTime(120000);
}

void ProgramTest::TearDown() {
    vt::OnPresent(nullptr);
    // A run that ended by Quit leaves its Game behind, as the program does;
    // the process ends there, a test goes on to the next run.
    if (theGame != nullptr) {
        // Destruction and release are separate steps because the memory goes back through free,
        // not delete.
        theGame->~Game();
        free(theGame);
        theGame = nullptr;
    }
}

// The layout is 2 leading bytes, three entries of 14 bytes and two settings: 2 + 3 * 14 = 44, then
// 44 and 48, 52 in all. An entry is a 4-byte score followed by its name, so entry 1 starts at 16
// and its name at 20.
void ProgramTest::PrepareScoreFile(int32_t scheme, int32_t sound) {
    std::vector<uint8_t> bytes(52, 0);
    bytes[0] = 0x10;
    bytes[1] = 0xF0;
    for (int e = 0; e < 3; ++e) {
        const char name[] = "nobody";
        // The terminator is not copied; the vector's zeros fill the rest of the name.
        for (size_t i = 0; i < sizeof name - 1; ++i) bytes[2 + 14 * e + 4 + i] = (uint8_t)name[i];
    }
    PutField(&bytes, 44, scheme);
    PutField(&bytes, 48, sound);
    std::ofstream out(ScoreFilePath(), std::ios::binary);
    out.write((const char *)bytes.data(), (std::streamsize)bytes.size());
}

// A file that cannot be opened gives an empty vector, on which FieldAt throws instead of reading
// past the end.
std::vector<uint8_t> ProgramTest::ScoreFile() const {
    std::ifstream in(ScoreFilePath(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

// The reverse of PutField, with no need for alignment: the first score sits at offset 2. Four FF
// bytes give -1.
int32_t ProgramTest::FieldAt(const std::vector<uint8_t> &bytes, size_t offset) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= (uint32_t)bytes.at(offset + i) << (8 * i);
    return (int32_t)v;
}

int ProgramTest::Run() {
    snapshots.clear();
    vt::OnPresent([this](const vt::Frame &frame) {
        // Presents come from within the program's paints, where the Game
        // exists (the ones before its creation or after its deletion have
        // nothing to show).
        if (theGame == nullptr) return;
        Snapshot s;
        s.time = frame.time;
        s.score = theGame->score;
        s.pieceY = theGame->pieceY;
        s.filledCells = 0;
        for (int i = 0; i < GRID_CELLS; ++i) {
            if (theGame->liveGrid[i] != CELL_EMPTY) ++s.filledCells;
        }
        s.userStarted = theGame->userStarted;
        s.gameOver = theGame->gameOver;
        s.paused = theGame->paused;
        s.colourScheme = theGame->colourScheme;
        s.soundSetting = theGame->soundSetting;
        // Each pixel is mixed in by xor and multiplication, with overflow wrapping, so order
        // counts. Equal frames give equal hashes, and different hashes therefore prove different
        // frames.
        uint64_t hash = 1469598103934665603ull;
        for (uint32_t px : frame.pixels) hash = (hash ^ px) * 1099511628211ull;
        s.pixelHash = hash;
        // Stored before the hook runs, so afterPresent already finds this snapshot in the list.
        snapshots.push_back(s);
        if (afterPresent) afterPresent(s);
    });
    int code = vt::RunProgram();
    // The callback holds this, so it is taken off before the fixture can go away.
    vt::OnPresent(nullptr);
    journal = vt::Journal();
    return code;
}

std::vector<vt::Call> ProgramTest::CallsAt(uint32_t time) const {
    std::vector<vt::Call> out;
    for (const vt::Call &c : journal) {
        if (c.time == time) out.push_back(c);
    }
    return out;
}

std::vector<vt::Call> ProgramTest::CallsIn(const std::string &name, uint32_t from,
                                           uint32_t to) const {
    std::vector<vt::Call> out;
    for (const vt::Call &c : journal) {
        if (c.name == name && c.time >= from && c.time < to) out.push_back(c);
    }
    return out;
}

std::vector<vt::Call> ProgramTest::Boxes(const std::string &caption) const {
    std::vector<vt::Call> out;
    for (const vt::Call &c : journal) {
        if (c.name == "MessageBoxA" && c.caption == caption) out.push_back(c);
    }
    return out;
}

std::vector<vt::Call> ProgramTest::AnyCallsIn(uint32_t from, uint32_t to) const {
    std::vector<vt::Call> out;
    for (const vt::Call &c : journal) {
        if (c.time >= from && c.time < to) out.push_back(c);
    }
    return out;
}

std::vector<std::string> ProgramTest::NamesFrom(size_t start,
                                                const std::vector<std::string> &names) const {
    std::vector<std::string> out;
    for (size_t i = start; i < journal.size(); ++i) {
        for (const std::string &n : names) {
            if (journal[i].name == n) out.push_back(n);
        }
    }
    return out;
}

// Calls with fewer arguments than asked for are passed over, which keeps the comparison below
// within bounds; further arguments are ignored.
int ProgramTest::Find(const std::string &name, const std::vector<int64_t> &args,
                      size_t start) const {
    for (size_t i = start; i < journal.size(); ++i) {
        const vt::Call &c = journal[i];
        if (c.name != name || c.args.size() < args.size()) continue;
        bool same = true;
        for (size_t a = 0; a < args.size(); ++a) same = same && c.args[a] == args[a];
        if (same) return (int)i;
    }
    return -1;
}

// Snapshots are in time order, so the last match wins: with paints at 400 and 800, At(499) gives
// the one at 400. With no match the test is marked failed and a zeroed snapshot lets it run on.
Snapshot ProgramTest::At(uint32_t time) const {
    const Snapshot *found = nullptr;
    for (const Snapshot &s : snapshots) {
        if (s.time <= time) found = &s;
    }
    EXPECT_NE(found, nullptr) << "nothing was presented by " << time << " ms";
    return found != nullptr ? *found : Snapshot{};
}

std::vector<Snapshot> ProgramTest::SnapshotsIn(uint32_t from, uint32_t to) const {
    std::vector<Snapshot> out;
    for (const Snapshot &s : snapshots) {
        if (s.time >= from && s.time < to) out.push_back(s);
    }
    return out;
}

// From 100 to 450 with a step of 40 the presses fall at 100, 140 and so on to 420, nine in all,
// with no release between them. The step must be above zero or the loop would not end.
void ProgramTest::DropPieces(uint32_t from, uint32_t to, uint32_t step) {
    for (uint32_t t = from; t < to; t += step) vt::KeyDown(t, VK_DOWN);
    vt::KeyUp(to, VK_DOWN);
}
