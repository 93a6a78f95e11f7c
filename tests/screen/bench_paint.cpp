// The cost of one paint of the play branch (panel, preview, well) on the
// virtual backend, beside one copy of the whole client area in the same run.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

#include "engine/game.h"
#include "platform/virtual/vt.h"
#include "screen/layout.h"
#include "tests/screen/probe.h"

namespace {

HWND window = NULL;

// A running game whose piece is in mid-air: the paint draws and settles
// nothing.
void StartPlay() {
    window = screentest::StartProbe(CMD_SCHEME_PASTEL);
    theGame->userStarted = true;
    theGame->started = true;
    theGame->active = true;
    screentest::PaintNow(window);
}

// A paint that only copies the whole client area once, from the window's
// own surface onto itself. The source starts one row down: a copy onto the
// very same pixels would be skipped by memmove and cost nothing, so the
// 239 x 268 request moves 239 x 267 real pixels.
void WholeCopyPaint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    BitBlt(dc, 0, 0, CLIENT_WIDTH, CLIENT_HEIGHT, dc, 0, 1, SRCCOPY);
    EndPaint(hwnd, &ps);
}

void BM_PlayPaint(benchmark::State &state) {
    StartPlay();
    for (auto _ : state) screentest::PaintNow(window);
    screentest::StopProbe(window);
}
BENCHMARK(BM_PlayPaint);

void BM_WholeClientCopy(benchmark::State &state) {
    StartPlay();
    screentest::paintInstead = WholeCopyPaint;
    for (auto _ : state) screentest::PaintNow(window);
    screentest::paintInstead = nullptr;
    screentest::StopProbe(window);
}
BENCHMARK(BM_WholeClientCopy);

// Prints the usual table, then the ratio of the two figures.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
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
    auto paint = reporter.perIteration.find("BM_PlayPaint");
    auto copy = reporter.perIteration.find("BM_WholeClientCopy");
    if (paint != reporter.perIteration.end() && copy != reporter.perIteration.end() &&
        copy->second > 0) {
        std::printf("play paint / whole-area copy: %.2f\n", paint->second / copy->second);
    }
    benchmark::Shutdown();
    return 0;
}
