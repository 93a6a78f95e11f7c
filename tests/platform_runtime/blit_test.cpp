// BitBlt between bitmaps whose every pixel tells its surface and place,
// against a model of the copy: each pixel of the rectangle that lies inside
// both surfaces takes the source's pixel as it was before the call; every
// other pixel of the target stays as it was.
#include <windows.h>
#include <climits>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/virtual/vt.h"

namespace {

struct Size {
    int width;
    int height;
};

struct Copy {
    int x, y, width, height, sourceX, sourceY;
};

struct Case {
    const char *what;
    Copy copy;
};

std::ostream &operator<<(std::ostream &out, const Case &c) {
    return out << c.what;
}

// 0x00RRGGBB with the tag in the top four bits, the row and the column in
// ten bits each.
uint32_t Coded(uint32_t tag, int x, int y) {
    return tag << 20 | static_cast<uint32_t>(y) << 10 | static_cast<uint32_t>(x);
}

std::vector<uint32_t> Model(const std::vector<uint32_t> &target, Size t,
                            const std::vector<uint32_t> &source, Size s, const Copy &c) {
    std::vector<uint32_t> out = target;
    for (long long ty = 0; ty < t.height; ++ty) {
        for (long long tx = 0; tx < t.width; ++tx) {
            if (tx < c.x || ty < c.y || tx >= 0LL + c.x + c.width || ty >= 0LL + c.y + c.height)
                continue;
            long long sx = tx - c.x + c.sourceX, sy = ty - c.y + c.sourceY;
            if (sx < 0 || sy < 0 || sx >= s.width || sy >= s.height) continue;
            out[ty * t.width + tx] = source[sy * s.width + sx];
        }
    }
    return out;
}

// The first pixel where two surfaces differ, as "(x, y): got, want".
std::string FirstDifference(const std::vector<uint32_t> &got, const std::vector<uint32_t> &want,
                            int width) {
    for (size_t n = 0; n < got.size() && n < want.size(); ++n) {
        if (got[n] != want[n]) {
            char text[96];
            std::snprintf(text, sizeof text, "(%zu, %zu): %06X, want %06X", n % width, n / width,
                          got[n], want[n]);
            return text;
        }
    }
    return got.size() == want.size() ? "" : "sizes differ";
}

class Blit : public ::testing::Test {
  protected:
    void SetUp() override { vt::Reset(); }
    void TearDown() override { vt::Reset(); }

    // A bitmap of any size, which the game's calls cannot make.
    static HBITMAP MakeBitmap(Size size, uint32_t tag) {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) pixels.push_back(Coded(tag, x, y));
        return plat::AddBitmap(size.width, size.height, std::move(pixels), false);
    }
    // A memory DC holding a fresh coded bitmap.
    HDC Surface(Size size, uint32_t tag) {
        HDC dc = CreateCompatibleDC(NULL);
        SelectObject(dc, MakeBitmap(size, tag));
        return dc;
    }
    static std::vector<uint32_t> &PixelsOf(HDC dc) {
        return plat::FindBitmap(plat::FindDc(dc)->bitmap)->pixels;
    }

    // Copies between two surfaces and compares the whole target.
    void CheckBetweenTwo(Size t, Size s, const Copy &c) {
        HDC to = Surface(t, 1), from = Surface(s, 2);
        std::vector<uint32_t> want = Model(PixelsOf(to), t, PixelsOf(from), s, c);
        EXPECT_TRUE(BitBlt(to, c.x, c.y, c.width, c.height, from, c.sourceX, c.sourceY, SRCCOPY));
        EXPECT_EQ(FirstDifference(PixelsOf(to), want, t.width), "");
    }
};

const Size kTarget = {40, 30};
const Size kSource = {50, 20};

class BetweenTwoSurfaces : public Blit, public ::testing::WithParamInterface<Case> {};

TEST_P(BetweenTwoSurfaces, CopiesTheClippedRectangle) {
    CheckBetweenTwo(kTarget, kSource, GetParam().copy);
}

INSTANTIATE_TEST_SUITE_P(
    Clipping, BetweenTwoSurfaces,
    ::testing::Values(
        Case{"a tile inside both", {3, 2, 14, 14, 5, 4}}, Case{"one pixel", {39, 29, 1, 1, 49, 19}},
        Case{"cut at the target's left", {-3, 5, 10, 6, 7, 2}},
        Case{"cut at the target's top", {5, -4, 10, 6, 7, 8}},
        Case{"cut at the target's right", {35, 5, 10, 6, 7, 2}},
        Case{"cut at the target's bottom", {5, 26, 10, 6, 7, 2}},
        Case{"cut at the source's left", {10, 5, 8, 6, -3, 2}},
        Case{"cut at the source's top", {10, 5, 8, 6, 3, -5}},
        Case{"cut at the source's right", {10, 5, 10, 6, 45, 2}},
        Case{"cut at the source's bottom", {10, 5, 8, 10, 3, 15}},
        Case{"cut at every edge of both", {-10, -10, 100, 100, -5, -7}},
        Case{"wholly right of the target", {40, 0, 5, 5, 0, 0}},
        Case{"wholly below the source", {0, 0, 5, 5, 0, 20}},
        Case{"wholly left of the target", {-5, 0, 5, 5, 10, 0}},
        Case{"no width", {2, 2, 0, 5, 0, 0}}, Case{"a negative height", {2, 2, 5, -3, 0, 0}},
        Case{"past the largest int", {INT_MAX - 5, 0, INT_MAX, 5, 0, 0}},
        Case{"from the smallest int", {INT_MIN + 5, 2, INT_MAX, 5, INT_MIN + 10, 3}}));

// Runs of every length from one pixel to past the short-row limit, so that
// each way a row may be copied meets every remainder.
TEST_F(Blit, RowsOfEveryLengthArriveWhole) {
    const Size wide = {48, 6}, wider = {52, 6};
    for (int run = 1; run <= 44; ++run) {
        SCOPED_TRACE(run);
        CheckBetweenTwo(wide, wider, {1, 1, run, 4, 2, 1});
    }
}

class WithinOneSurface : public Blit, public ::testing::WithParamInterface<Case> {};

const Size kOne = {30, 20};

TEST_P(WithinOneSurface, MovesAsIfFromACopyTakenBefore) {
    const Copy &c = GetParam().copy;
    HDC dc = Surface(kOne, 3);
    std::vector<uint32_t> before = PixelsOf(dc);
    std::vector<uint32_t> want = Model(before, kOne, before, kOne, c);
    EXPECT_TRUE(BitBlt(dc, c.x, c.y, c.width, c.height, dc, c.sourceX, c.sourceY, SRCCOPY));
    EXPECT_EQ(FirstDifference(PixelsOf(dc), want, kOne.width), "");
}

INSTANTIATE_TEST_SUITE_P(Overlap, WithinOneSurface,
                         ::testing::Values(Case{"right by one", {5, 5, 14, 6, 4, 5}},
                                           Case{"left by one", {4, 5, 14, 6, 5, 5}},
                                           Case{"down by one", {5, 6, 14, 6, 5, 5}},
                                           Case{"up by one", {5, 4, 14, 6, 5, 5}},
                                           Case{"down and right by three", {8, 8, 14, 6, 5, 5}},
                                           Case{"up and left by three", {2, 2, 14, 6, 5, 5}},
                                           Case{"onto itself", {5, 5, 14, 6, 5, 5}},
                                           Case{"down past the bottom", {3, 15, 20, 10, 3, 12}},
                                           Case{"the whole surface down a row",
                                                {0, 1, 30, 20, 0, 0}},
                                           Case{"whole rows up a row", {0, 0, 30, 20, 0, 1}},
                                           Case{"apart, side by side", {0, 0, 10, 10, 15, 0}}));

// Only the straight copy is ours: any other raster operation is refused and
// draws nothing.
TEST_F(Blit, RasterOperationsOtherThanTheStraightCopyAreRefused) {
    const struct {
        const char *name;
        DWORD rop;
    } operations[] = {
        {"SRCPAINT", 0x00EE0086},     {"SRCAND", 0x008800C6},     {"SRCINVERT", 0x00660046},
        {"SRCERASE", 0x00440328},     {"NOTSRCCOPY", 0x00330008}, {"NOTSRCERASE", 0x001100A6},
        {"MERGECOPY", 0x00C000CA},    {"MERGEPAINT", 0x00BB0226}, {"PATCOPY", 0x00F00021},
        {"PATPAINT", 0x00FB0A09},     {"PATINVERT", 0x005A0049},  {"DSTINVERT", 0x00550009},
        {"BLACKNESS", 0x00000042},    {"WHITENESS", 0x00FF0062},  {"zero", 0},
        {"SRCCOPY | 1", SRCCOPY | 1},
    };
    HDC to = Surface(kTarget, 1), from = Surface(kSource, 2);
    std::vector<uint32_t> before = PixelsOf(to);
    for (const auto &op : operations) {
        SCOPED_TRACE(op.name);
        EXPECT_FALSE(BitBlt(to, 0, 0, 20, 10, from, 0, 0, op.rop));
        EXPECT_EQ(FirstDifference(PixelsOf(to), before, kTarget.width), "");
    }
}

// Copies between the same two DCs reuse what they looked up; selecting
// another bitmap into either DC must still be seen by the next copy.
TEST_F(Blit, ACopyAfterSelectObjectUsesTheNewlySelectedBitmaps) {
    HDC to = Surface(kTarget, 1), from = Surface(kSource, 2);
    ASSERT_TRUE(BitBlt(to, 0, 0, 4, 4, from, 0, 0, SRCCOPY));
    HBITMAP otherSource = MakeBitmap({8, 8}, 4);
    HBITMAP otherTarget = MakeBitmap({8, 8}, 5);
    SelectObject(from, otherSource);
    ASSERT_TRUE(BitBlt(to, 0, 0, 4, 4, from, 0, 0, SRCCOPY));
    EXPECT_EQ(PixelsOf(to)[0], Coded(4, 0, 0));
    SelectObject(to, otherTarget);
    ASSERT_TRUE(BitBlt(to, 6, 6, 4, 4, from, 1, 1, SRCCOPY));
    EXPECT_EQ(PixelsOf(to)[6 * 8 + 6], Coded(4, 1, 1));
    EXPECT_EQ(PixelsOf(to)[7 * 8 + 7], Coded(4, 2, 2));
}

}  // namespace
