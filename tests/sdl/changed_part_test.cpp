// Finding the part of the client area that differs from what is shown:
// changes inside, at the edges and outside of the part the paint drew.
#include "platform/sdl/changed_part.h"

#include <gtest/gtest.h>
#include <vector>

using sdlplat::ChangedPart;
using sdlplat::PixelRect;

namespace {

const int kWidth = 12, kHeight = 9;

struct Case {
    const char *what;
    // Listing a pixel twice would undo its change, since the test flips bits.
    std::vector<std::pair<int, int>> changes;  // pixels that differ (x, y)
    PixelRect within;
    // An empty rectangle means no difference is to be found.
    PixelRect want;
};

class ChangedPartOf : public ::testing::TestWithParam<Case> {};

TEST_P(ChangedPartOf, IsTheSmallestRectangleAroundTheDifferences) {
    const Case &c = GetParam();
    std::vector<uint32_t> shown(kWidth * kHeight), now;
    // Gives all 108 pixels different values, so comparing a pixel with the wrong neighbour shows
    // up as a difference.
    for (size_t i = 0; i < shown.size(); ++i) shown[i] = static_cast<uint32_t>(i * 7919);
    now = shown;
    for (auto [x, y] : c.changes) now[y * kWidth + x] ^= 0x010101;
    PixelRect got = ChangedPart(now.data(), shown.data(), kWidth, c.within);
    // For an empty result only emptiness counts; its position and size are not compared.
    EXPECT_EQ(got.empty(), c.want.empty());
    if (!c.want.empty()) {
        EXPECT_EQ(got.x, c.want.x);
        EXPECT_EQ(got.y, c.want.y);
        EXPECT_EQ(got.width, c.want.width);
        EXPECT_EQ(got.height, c.want.height);
    }
}

const PixelRect kAll = {0, 0, kWidth, kHeight};

// Sizes count both end pixels: changes at (1, 7) and (10, 2) span columns 1 to 10 and rows 2 to 7,
// hence {1, 2, 10, 6}. The part {2, 2, 6, 4} covers columns 2 to 7 and rows 2 to 5, so (7, 5)
// counts and (1, 3) does not. The last part would reach column 13, beyond the last column, 11.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedPartOf,
    ::testing::Values(
        Case{"nothing differs", {}, kAll, {}}, Case{"one pixel", {{5, 4}}, kAll, {5, 4, 1, 1}},
        Case{"the top-left corner", {{0, 0}}, kAll, {0, 0, 1, 1}},
        Case{"the bottom-right corner", {{11, 8}}, kAll, {11, 8, 1, 1}},
        Case{"two far apart", {{1, 7}, {10, 2}}, kAll, {1, 2, 10, 6}},
        Case{"a whole row", {{0, 3}, {4, 3}, {11, 3}}, kAll, {0, 3, 12, 1}},
        Case{"left and right ends of different rows", {{0, 1}, {11, 5}}, kAll, {0, 1, 12, 5}},
        Case{"outside the part drawn", {{0, 0}, {11, 8}}, {2, 2, 6, 4}, {}},
        Case{"at the edges of the part drawn", {{2, 2}, {7, 5}}, {2, 2, 6, 4}, {2, 2, 6, 4}},
        Case{"partly inside the part drawn", {{1, 3}, {4, 4}}, {2, 2, 6, 4}, {4, 4, 1, 1}},
        Case{"an empty part drawn", {{3, 3}}, {3, 3, 0, 0}, {}},
        Case{"a part sticking out sideways", {{3, 3}}, {8, 0, 6, 4}, {}}));

}  // namespace
