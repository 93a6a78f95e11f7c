// The compressed PNG writer against the stored one: both read back by libpng
// as the same pixels, whatever the number of colours and the row length.
#include <cstdio>
#include <gtest/gtest.h>
#include <png.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/core/formats.h"

namespace {

// Writes generated pixels with WritePngFile and WriteStoredPngFile and has libpng decode the
// results, so that neither writer is judged by its own code. The parameterised test sends each
// Picture through both writers, and ReadBack turns either file into 0x00RRGGBB values that must
// equal the source exactly. A separate test compares only the sizes of the two files, through
// FileSize.
bool ReadBack(const std::string &path, int *w, int *h, std::vector<uint32_t> *rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format is set between the two calls: it makes libpng expand palette images to RGB, and
    // PNG_IMAGE_SIZE below depends on it.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps, which the 3 * i indexing below relies on.
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
    *w = static_cast<int>(image.width);
    *h = static_cast<int>(image.height);
    rgb->resize(static_cast<size_t>(*w) * *h);
    for (size_t i = 0; i < rgb->size(); ++i) {
        (*rgb)[i] =
            uint32_t(bytes[3 * i]) << 16 | uint32_t(bytes[3 * i + 1]) << 8 | bytes[3 * i + 2];
    }
    return true;
}

long FileSize(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

struct Picture {
    const char *what;
    int width;
    int height;
    int colours;  // pixel i has colour i % colours, spread over 24 bits
};

class PngWriters : public ::testing::TestWithParam<Picture> {};

TEST_P(PngWriters, BothReadBackAsThePixelsWritten) {
    const Picture &p = GetParam();
    std::vector<uint32_t> rgb(static_cast<size_t>(p.width) * p.height);
    for (size_t i = 0; i < rgb.size(); ++i) {
        // The multiplier is odd, so different indices below 2^24 stay different after the mask and
        // the image has exactly the colours asked for, if it has enough pixels. Index 0 gives
        // black, index 1 gives 0x3779B1.
        rgb[i] = (static_cast<uint32_t>(i % p.colours) * 2654435761u) & 0xFFFFFF;
    }
    std::string dir = ::testing::TempDir();
    // The case name is part of the file name, so cases running side by side don't overwrite each
    // other's files.
    std::string compressed = dir + "compressed-" + p.what + ".png";
    std::string stored = dir + "stored-" + p.what + ".png";
    ASSERT_TRUE(plat::WritePngFile(compressed, p.width, p.height, rgb.data()));
    ASSERT_TRUE(plat::WriteStoredPngFile(stored, p.width, p.height, rgb.data()));
    // The trace names the file in any failure, since the same checks run for both writers.
    for (const std::string &path : {compressed, stored}) {
        SCOPED_TRACE(path);
        int w = 0, h = 0;
        std::vector<uint32_t> back;
        ASSERT_TRUE(ReadBack(path, &w, &h, &back));
        EXPECT_EQ(w, p.width);
        EXPECT_EQ(h, p.height);
        EXPECT_TRUE(back == rgb);
    }
    unlink(compressed.c_str());
    unlink(stored.c_str());
}

// Palettes of 1, 2, 4 and 8 bits, their limits, RGB beyond 256 colours, and
// rows that end inside a byte.
INSTANTIATE_TEST_SUITE_P(
    Png, PngWriters,
    ::testing::Values(Picture{"OnePixel", 1, 1, 1}, Picture{"TwoColours", 239, 3, 2},
                      Picture{"ThreeColours", 7, 5, 3}, Picture{"SixteenColours", 239, 268, 16},
                      Picture{"SeventeenColours", 13, 9, 17},
                      Picture{"TwoHundredFiftySix", 256, 4, 256},
                      Picture{"MoreThanAPalette", 300, 7, 257},
                      Picture{"AllDifferent", 239, 268, 239 * 268}),
    [](const ::testing::TestParamInfo<Picture> &p) { return std::string(p.param.what); });

TEST(Png, AFrameOfFewColoursIsWrittenFarSmallerThanInStoredBlocks) {
    // The client area's size, in bands of a dozen colours like the game's.
    const int w = 239, h = 268;
    std::vector<uint32_t> rgb(w * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            rgb[y * w + x] = 0x101010u * static_cast<uint32_t>((x / 14 + y / 14) % 12);
    }
    std::string compressed = ::testing::TempDir() + "frame-compressed.png";
    std::string stored = ::testing::TempDir() + "frame-stored.png";
    ASSERT_TRUE(plat::WritePngFile(compressed, w, h, rgb.data()));
    ASSERT_TRUE(plat::WriteStoredPngFile(stored, w, h, rgb.data()));
    // Stored RGB rows take 268 * (1 + 3 * 239) = 192424 bytes before any framing, so the limit is
    // near 9600 bytes. Packing the twelve colours into 4 bits would still leave 268 * 121 = 32428
    // bytes; the rows must be compressed as well.
    EXPECT_LT(FileSize(compressed) * 20, FileSize(stored))
        << FileSize(compressed) << " bytes against " << FileSize(stored);
    unlink(compressed.c_str());
    unlink(stored.c_str());
}

}  // namespace
