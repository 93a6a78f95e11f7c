// The record of what the main window shows: the part of a present that
// differs from it, after each way the window can have been shown.
#include "platform/sdl/shown_client.h"

#include <gtest/gtest.h>
#include <vector>

using sdlplat::ShownClient;

namespace {

const int kWidth = 20, kHeight = 12;

struct Pixels {
    int width = kWidth, height = kHeight;
    std::vector<uint32_t> rgb = std::vector<uint32_t>(kWidth * kHeight, 0x101010);
    plat::Surface Surface() const {
        plat::Surface s;
        s.width = width;
        s.height = height;
        s.pixels = rgb.data();
        return s;
    }
    void Set(int x, int y, uint32_t v) { rgb[static_cast<size_t>(y) * width + x] = v; }
};

struct Point {
    int x, y;
};

struct DifferingCase {
    const char *what;
    SDL_Rect firstShown;         // shown of the first picture
    std::vector<Point> changed;  // pixels changed after it
    SDL_Rect asked;              // the part of the next present
    SDL_Rect expected;
};

class Differing : public ::testing::TestWithParam<DifferingCase> {};

TEST_P(Differing, IsTheSmallestRectangleOfChangedPixelsInsideThePart) {
    const DifferingCase &c = GetParam();
    Pixels picture;
    ShownClient shown;
    shown.Shown(picture.Surface(), c.firstShown);
    for (const Point &p : c.changed) picture.Set(p.x, p.y, 0xff0000);
    SDL_Rect got = shown.Differing(picture.Surface(), c.asked);
    EXPECT_EQ(got.w <= 0 || got.h <= 0, c.expected.w <= 0 || c.expected.h <= 0);
    if (c.expected.w > 0 && c.expected.h > 0) {
        EXPECT_EQ(got.x, c.expected.x);
        EXPECT_EQ(got.y, c.expected.y);
        EXPECT_EQ(got.w, c.expected.w);
        EXPECT_EQ(got.h, c.expected.h);
    }
}

const SDL_Rect kWhole = {0, 0, kWidth, kHeight};

INSTANTIATE_TEST_SUITE_P(
    Cases, Differing,
    ::testing::Values(
        DifferingCase{"NothingChanged", kWhole, {}, kWhole, {0, 0, 0, 0}},
        DifferingCase{"OnePixel", kWhole, {{7, 5}}, kWhole, {7, 5, 1, 1}},
        DifferingCase{"TwoCorners", kWhole, {{2, 9}, {15, 3}}, kWhole, {2, 3, 14, 7}},
        DifferingCase{"FirstAndLastColumnOfARow", kWhole, {{0, 4}, {19, 4}}, kWhole, {0, 4, 20, 1}},
        DifferingCase{"ChangesOutsideThePartAreNotItsOwn",
                      kWhole,
                      {{1, 1}, {10, 6}},
                      {5, 5, 10, 5},
                      {10, 6, 1, 1}},
        DifferingCase{"OnlyOutsideThePart", kWhole, {{1, 1}}, {5, 5, 10, 5}, {0, 0, 0, 0}},
        // A first present that covered only a part of a new client leaves
        // the rest unknown: all that is asked differs.
        DifferingCase{"NeverWhollyShown", {0, 0, 10, 12}, {}, {2, 2, 15, 8}, {2, 2, 15, 8}}),
    [](const ::testing::TestParamInfo<DifferingCase> &p) { return std::string(p.param.what); });

TEST(ShownClient, APartShownLaterIsComparedWithItsNewPixels) {
    Pixels picture;
    ShownClient shown;
    shown.Shown(picture.Surface(), kWhole);
    picture.Set(3, 3, 0x00ff00);
    picture.Set(12, 8, 0x00ff00);
    shown.Shown(picture.Surface(), {0, 0, 8, 8});  // (3, 3) went to the screen, (12, 8) not
    SDL_Rect got = shown.Differing(picture.Surface(), kWhole);
    EXPECT_EQ(got.x, 12);
    EXPECT_EQ(got.y, 8);
    EXPECT_EQ(got.w, 1);
    EXPECT_EQ(got.h, 1);
}

TEST(ShownClient, AnotherSizeOrNoPicturesForgetsWhatWasShown) {
    Pixels picture;
    ShownClient shown;
    shown.Shown(picture.Surface(), kWhole);
    Pixels wider;
    wider.width = kWidth + 4;
    wider.rgb.assign(static_cast<size_t>(wider.width) * kHeight, 0x101010);
    SDL_Rect all = {0, 0, wider.width, kHeight};
    SDL_Rect got = shown.Differing(wider.Surface(), all);
    EXPECT_EQ(got.w, all.w) << "a client of another size was compared with the old one";
    shown.Shown(plat::Surface(), kWhole);  // the window showed no client pixels
    got = shown.Differing(picture.Surface(), kWhole);
    EXPECT_EQ(got.w, kWidth);
    EXPECT_EQ(got.h, kHeight);
}

}  // namespace
