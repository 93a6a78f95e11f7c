// The cost of writing one frame of play as a PNG file, compressed through
// libpng beside the stored-block writer on the same frame in the same run.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/game.h"
#include "platform/core/formats.h"
#include "platform/virtual/vt.h"
#include "tests/screen/probe.h"

namespace {

// A game in mid-play, as the replay tool's frames show it.
vt::Frame PlayFrame() {
    HWND window = screentest::StartProbe(CMD_SCHEME_COLOUR);
    theGame->userStarted = true;
    theGame->started = true;
    theGame->active = true;
    screentest::PaintNow(window);
    vt::Frame frame = vt::Screen();
    screentest::StopProbe(window);
    return frame;
}

std::string OutputPath() {
    const char *base = getenv("TMPDIR");
    return std::string(base && *base ? base : "/tmp") + "/tumbravu-bench-" +
           std::to_string(getpid()) + ".png";
}

std::map<std::string, long> fileBytes;

void WriteEach(benchmark::State &state, const char *name,
               bool (*write)(const std::string &, int, int, const uint32_t *)) {
    vt::Frame frame = PlayFrame();
    std::string path = OutputPath();
    for (auto _ : state) {
        if (!write(path, frame.width, frame.height, frame.pixels.data())) {
            state.SkipWithError("not written");
            break;
        }
    }
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        fileBytes[name] = static_cast<long>(st.st_size);
        state.counters["bytes"] = static_cast<double>(st.st_size);
    }
    unlink(path.c_str());
}

void BM_WritePngCompressed(benchmark::State &state) {
    WriteEach(state, "BM_WritePngCompressed", plat::WritePngFile);
}
BENCHMARK(BM_WritePngCompressed);

void BM_WritePngStored(benchmark::State &state) {
    WriteEach(state, "BM_WritePngStored", plat::WriteStoredPngFile);
}
BENCHMARK(BM_WritePngStored);

// Prints the usual table, then the ratios of time and size.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                perIteration[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> perIteration;
};

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto compressed = reporter.perIteration.find("BM_WritePngCompressed");
    auto stored = reporter.perIteration.find("BM_WritePngStored");
    if (compressed != reporter.perIteration.end() && stored != reporter.perIteration.end() &&
        compressed->second > 0 && fileBytes["BM_WritePngCompressed"] > 0) {
        std::printf("stored-block writer / compressed writer: time %.2f, file size %.1f\n",
                    stored->second / compressed->second,
                    static_cast<double>(fileBytes["BM_WritePngStored"]) /
                        fileBytes["BM_WritePngCompressed"]);
    }
    benchmark::Shutdown();
    return 0;
}
