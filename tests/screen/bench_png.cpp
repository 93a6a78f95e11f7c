// The cost of writing one frame of play as a PNG file, compressed through
// libpng, beside the stored-block writer on the same frame in the same run.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/game.h"
#include "platform/core/formats.h"
#include "platform/virtual/vt.h"
#include "tests/screen/bench_pairs.h"
#include "tests/screen/probe.h"

namespace {

using Writer = bool (*)(const std::string &, int, int, const uint32_t *);

// Both are set by main before any run starts, so each writer gets the same pixels and overwrites
// the same file. Holding the frame here lets the window be stopped before timing begins.
vt::Frame frame;
std::string path;

// A game in mid-play, as the replay tool's frames show it.
void TakePlayFrame() {
    HWND window = screentest::StartProbe(CMD_SCHEME_COLOUR);
    theGame->userStarted = true;
    theGame->started = true;
    theGame->active = true;
    screentest::PaintNow(window);
    frame = vt::Screen();
    screentest::StopProbe(window);
}

// Writes the frame once and asks the file system for its size. A failed write or a failed stat
// both come back as 0.
long WrittenBytes(Writer write) {
    struct stat st {};
    if (!write(path, frame.width, frame.height, frame.pixels.data())) return 0;
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

void WriteEach(benchmark::State &state, Writer write) {
    for (auto _ : state) {
        // SkipWithError only marks the run as failed and does not leave the loop, so the break is
        // needed.
        if (!write(path, frame.width, frame.height, frame.pixels.data())) {
            state.SkipWithError("not written");
            break;
        }
    }
}

void BM_WritePngCompressed(benchmark::State &state) {
    WriteEach(state, plat::WritePngFile);
}

void BM_WritePngStored(benchmark::State &state) {
    WriteEach(state, plat::WriteStoredPngFile);
}

// Each writer is registered this many times in turn, which makes 40 runs.
const int kPairs = 20;

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TakePlayFrame();
    const char *base = getenv("TMPDIR");
    // An unset and an empty TMPDIR both fall back to /tmp. The process id keeps benchmarks running
    // at the same time off each other's file.
    path = std::string(base && *base ? base : "/tmp") + "/tumbravu-bench-" +
           std::to_string(getpid()) + ".png";
    // The sizes are taken once, outside the timed runs, and before the file is removed below.
    long compressedBytes = WrittenBytes(plat::WritePngFile);
    long storedBytes = WrittenBytes(plat::WriteStoredPngFile);
    std::map<std::string, std::vector<double>> times =
        screentest::RunPairs(kPairs, "BM_WritePngCompressed", BM_WritePngCompressed,
                             "BM_WritePngStored", BM_WritePngStored);
    unlink(path.c_str());
    // The compressed writer is the baseline: 2 ms stored against 8 ms compressed gives 0.25, so a
    // figure below 1 means the stored-block writer is faster.
    std::vector<double> ratios =
        screentest::PairRatios(times["BM_WritePngStored"], times["BM_WritePngCompressed"]);
    // SpreadOf reads the first and last element and so needs a non-empty list, and compressedBytes
    // is the divisor of the size ratio printed below.
    if (ratios.empty() || compressedBytes == 0) {
        std::fprintf(stderr, "no pair of figures to compare\n");
        return 1;
    }
    screentest::Spread r = screentest::SpreadOf(ratios);
    std::printf("frame of %d x %d: compressed %ld bytes, stored blocks %ld bytes (%.1f x)\n",
                frame.width, frame.height, compressedBytes, storedBytes,
                static_cast<double>(storedBytes) / compressedBytes);
    std::printf(
        "stored-block writer / compressed writer, time over %zu pairs: min %.2f, "
        "median %.2f, max %.2f\n",
        ratios.size(), r.min, r.median, r.max);
    return 0;
}
