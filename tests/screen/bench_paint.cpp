// The cost of one paint of the play branch (panel, preview, well) on the
// virtual backend, beside one copy of the whole client area in the same run.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/game.h"
#include "platform/virtual/vt.h"
#include "screen/layout.h"
#include "tests/screen/bench_pairs.h"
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

// The measured step alone, not inlined, so that callgrind can count its
// instructions apart from the setup (count_paint.sh).
__attribute__((noinline)) void MeasuredPaint() {
    screentest::PaintNow(window);
}

void BM_PlayPaint(benchmark::State &state) {
    StartPlay();
    for (auto _ : state) MeasuredPaint();
    screentest::StopProbe(window);
}

void BM_WholeClientCopy(benchmark::State &state) {
    StartPlay();
    screentest::paintInstead = WholeCopyPaint;
    for (auto _ : state) MeasuredPaint();
    screentest::paintInstead = nullptr;
    screentest::StopProbe(window);
}

// Pairs of a paint and a copy, one right after the other, so that the two
// figures of a pair saw the same load on the machine.
const int kPairs = 50;

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::map<std::string, std::vector<double>> times = screentest::RunPairs(
        kPairs, "BM_PlayPaint", BM_PlayPaint, "BM_WholeClientCopy", BM_WholeClientCopy);
    const std::vector<double> &paints = times["BM_PlayPaint"];
    const std::vector<double> &copies = times["BM_WholeClientCopy"];
    std::vector<double> ratios = screentest::PairRatios(paints, copies);
    if (ratios.empty()) {
        std::fprintf(stderr, "no pair of paint and copy figures to compare\n");
        return 1;
    }
    screentest::Spread p = screentest::SpreadOf(paints), c = screentest::SpreadOf(copies),
                       r = screentest::SpreadOf(ratios);
    std::printf("play paint, ns: min %.0f, median %.0f, max %.0f\n", p.min, p.median, p.max);
    std::printf("whole-area copy, ns: min %.0f, median %.0f, max %.0f\n", c.min, c.median, c.max);
    std::printf("play paint / whole-area copy over %zu pairs: min %.2f, median %.2f, max %.2f\n",
                ratios.size(), r.min, r.median, r.max);
    return 0;
}
