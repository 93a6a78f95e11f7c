// The whole client area at a fixed moment of a scripted game, in each
// colour scheme, against pictures kept under golden/. Run with
// TUMBRAVU_UPDATE_GOLDEN=1 to write them anew after the art has changed.
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "engine/game.h"
#include "platform/core/formats.h"
#include "platform/virtual/vt.h"
#include "tests/screen/png_io.h"
#include "tests/screen/probe.h"

namespace screentest {
namespace {

// The moment pictured: the sixth piece on its way down, five settled.
const uint32_t kMoment = 9200;

// The defaults stay as they are when no frame arrives in time, so found tells a missing picture
// from a drawn one.
struct Shot {
    vt::Frame frame;
    int32_t score = -1;
    bool found = false;
};

// The release follows 10 ms after the press, so taps spaced 60 ms apart never overlap.
void Tap(uint32_t at, UINT vk) {
    vt::KeyDown(at, vk);
    vt::KeyUp(at + 10, vk);
}

// Plays the same game whatever the scheme: five pieces steered apart and
// dropped, then the sixth turned and on its way down at the moment.
Shot PlayScriptedGame(int32_t scheme) {
    vt::Reset();
    vt::SetCalendarTime(kFixedTime);
    vt::SetBoxDelay(100);
    vt::MenuCommand(200, (UINT)scheme);
    // Columns to move each piece, negative for left. The sixth is only turned.
    const int shifts[6] = {-4, -2, 0, 2, 4, 0};
    for (int k = 0; k < 6; ++k) {
        // Slots are 1500 ms apart. The sixth opens at 8500, 700 ms before the moment. Four taps
        // end at start + 190, well before Down is pressed at start + 400; its release at start +
        // 1100 leaves 400 ms before the next slot.
        uint32_t start = 1000 + 1500 * k;
        int steps = shifts[k] < 0 ? -shifts[k] : shifts[k];
        for (int i = 0; i < steps; ++i) Tap(start + 60 * i, shifts[k] < 0 ? VK_LEFT : VK_RIGHT);
        if (k == 5) Tap(start, VK_UP);
        // Held without auto-repeat, so the drop ends with the piece it began on.
        if (k < 5) vt::HoldKey(start + 400, VK_DOWN, start + 1100, 100000);
    }
    vt::SetEndTime(kMoment + 500);

    Shot shot;
    // Each frame up to the moment replaces the one before, so the shot ends up as the last frame
    // presented at or before 9200. The score is read in the same call to match that frame.
    vt::OnPresent([&shot](const vt::Frame &f) {
        if (f.time > kMoment || theGame == NULL) return;
        shot.frame = f;
        shot.score = theGame->score;
        shot.found = true;
    });
    vt::RunProgram();
    // The callback holds a reference to the local shot, so it must be removed before this function
    // returns.
    vt::OnPresent(nullptr);
    return shot;
}

// Names both the picture files and the test instances, so each result must be unique and purely
// alphanumeric, as GoogleTest requires. Any other value falls through to pastel.
std::string SchemeName(int32_t scheme) {
    return scheme == CMD_SCHEME_COLOUR ? "colour" : scheme == CMD_SCHEME_MONO ? "mono" : "pastel";
}

class GoldenTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(GoldenTest, ClientAreaMatchesThePicture) {
    Shot shot = PlayScriptedGame(GetParam());
    ASSERT_TRUE(shot.found) << "nothing was presented before the moment";
    // Settling a piece adds 2 points, so five give 10; cleared rows would only add to that.
    EXPECT_GE(shot.score, 10) << "five pieces should have settled";
    // The title graphic ends at 145 + 94 = 239 and the well at 2 + 19 * 14 = 268.
    EXPECT_EQ(shot.frame.width, 239);
    EXPECT_EQ(shot.frame.height, 268);

    const std::string path =
        std::string(TUMBRAVU_GOLDEN_DIR) + "/" + SchemeName(GetParam()) + ".png";
    const char *update = std::getenv("TUMBRAVU_UPDATE_GOLDEN");
    // Only the exact value 1 rewrites the picture. The skip leaves the test here, so a new picture
    // is not compared with itself.
    if (update != nullptr && std::string(update) == "1") {
        ASSERT_TRUE(plat::WritePngFile(path, shot.frame.width, shot.frame.height,
                                       shot.frame.pixels.data()));
        GTEST_SKIP() << "wrote " << path;
    }

    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    std::string error;
    ASSERT_TRUE(ReadPng(path, &width, &height, &pixels, &error)) << error;
    // A size mismatch must stop the test, because the loop below indexes both pictures with the
    // same bounds.
    ASSERT_EQ(width, shot.frame.width);
    ASSERT_EQ(height, shot.frame.height);
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // All 32 bits are compared without tolerance. ReadPng leaves the top byte zero, so the
            // frame's must be zero too.
            if (pixels[y * width + x] != shot.frame.At(x, y)) {
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    }
    if (differing > 0) {
        const std::string actual =
            ::testing::TempDir() + "actual-" + SchemeName(GetParam()) + ".png";
        plat::WritePngFile(actual, shot.frame.width, shot.frame.height, shot.frame.pixels.data());
        ADD_FAILURE() << differing << " pixels differ, the first at (" << firstX << "," << firstY
                      << "); this run's picture is " << actual;
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, GoldenTest,
                         ::testing::Values(CMD_SCHEME_COLOUR, CMD_SCHEME_MONO, CMD_SCHEME_PASTEL),
                         [](const ::testing::TestParamInfo<int32_t> &p) {
                             return SchemeName(p.param);
                         });

TEST(PngReadTest, ReadsBackWhatIsWritten) {
    const int w = 37, h = 23;
    std::vector<uint32_t> image(w * h);
    // The unsigned product wraps and scatters the values: i = 1 gives 0x3779B1. The mask drops the
    // top byte, which an RGB file cannot carry back.
    for (int i = 0; i < w * h; ++i) image[i] = (uint32_t)(i * 2654435761u) & 0xFFFFFF;
    // The platform's compressed writer and the one in stored blocks.
    const std::string platformPath = ::testing::TempDir() + "roundtrip-platform.png";
    const std::string storedPath = ::testing::TempDir() + "roundtrip-stored.png";
    ASSERT_TRUE(plat::WritePngFile(platformPath, w, h, image.data()));
    ASSERT_TRUE(plat::WriteStoredPngFile(storedPath, w, h, image.data()));
    for (const std::string &path : {platformPath, storedPath}) {
        SCOPED_TRACE(path);
        int width = 0, height = 0;
        std::vector<uint32_t> back;
        std::string error;
        ASSERT_TRUE(ReadPng(path, &width, &height, &back, &error)) << error;
        EXPECT_EQ(width, w);
        EXPECT_EQ(height, h);
        EXPECT_EQ(back, image);
    }
}

TEST(PngReadTest, RefusesWhatIsNotAPng) {
    const std::string path = ::testing::TempDir() + "not.png";
    std::FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("plain text", f);
    // Closing flushes the text to disk before ReadPng opens the file.
    std::fclose(f);
    int width = 0, height = 0;
    std::vector<uint32_t> back;
    std::string error;
    EXPECT_FALSE(ReadPng(path, &width, &height, &back, &error));
    EXPECT_FALSE(ReadPng(path + ".missing", &width, &height, &back, &error));
}

}  // namespace
}  // namespace screentest
