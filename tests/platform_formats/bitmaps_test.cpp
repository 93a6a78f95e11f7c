// Bitmaps and icons: the program's sheets and icons, the test image's
// bitmaps of other depths, and damaged copies.
#include <windows.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

#include "platform/core/fmt_dib.h"
#include "platform/core/formats.h"
#include "res/resource.h"
#include "tests/platform_formats/cuts.h"
#include "tests/platform_formats/data/test_art.h"
#include "tests/platform_formats/test_resources.h"

namespace {

using formats_test::TestResource;

// A file that cannot be opened gives the same empty result as an empty file, so the caller has to
// check the size before reading from it.
std::vector<uint8_t> ReadWholeFile(const std::string &path) {
    std::vector<uint8_t> bytes;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return bytes;
}

// Only the top byte needs the cast: a byte of 0x80 or more shifted left by 24 would not fit in a
// signed int.
uint32_t Le32(const uint8_t *p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}

TEST(Bitmaps, TheSheetsDecodeToTheirFilesPixels) {
    struct Case {
        int id;
        const char *file;
        int width, height, bitCount;
    } cases[] = {
        {IDB_SHEET_MONO, "sheet_mono.bmp", 130, 197, 4},
        {IDB_SHEET_COLOUR, "sheet_colour.bmp", 141, 197, 4},
        {IDB_SHEET_PASTEL, "sheet_pastel.bmp", 141, 197, 8},
    };
    for (const Case &c : cases) {
        const plat::ResEntry *e = plat::FindProgramResource(RT_BITMAP, MAKEINTRESOURCEA(c.id));
        ASSERT_NE(e, nullptr) << c.file;
        // The resource is the file without its 14-byte file header.
        std::vector<uint8_t> file = ReadWholeFile(std::string(TUMBRAVU_RES_DIR "/") + c.file);
        // 54 is the 14-byte file header plus the 40-byte bitmap header. This must hold before the
        // subtraction and the fixed offsets below are used.
        ASSERT_GT(file.size(), 54u) << c.file;
        ASSERT_EQ(e->size, file.size() - 14) << c.file;
        EXPECT_EQ(std::memcmp(e->data, file.data() + 14, e->size), 0) << c.file;
        // Offset 14 of the bitmap header is the low byte of its bit count.
        EXPECT_EQ(e->data[14], c.bitCount) << c.file;

        plat::Pixels px;
        ASSERT_TRUE(plat::DecodeDib(e->data, e->size, &px)) << c.file;
        EXPECT_EQ(px.width, c.width);
        EXPECT_EQ(px.height, c.height);
        // Also guards the loop below, which indexes rgb by width and height.
        ASSERT_EQ(px.rgb.size(), static_cast<size_t>(c.width * c.height));

        // Each pixel read straight from the file: bottom-up rows, palette
        // after the 40-byte header.
        const uint8_t *palette = file.data() + 14 + 40;
        // The file header stores the start of the pixels at offset 10, so the palette's length
        // need not be known.
        const uint8_t *bits = file.data() + Le32(file.data() + 10);
        // Rows fill whole 32-bit words: 130 pixels of 4 bits are 520 bits, so 17 words or 68
        // bytes.
        size_t stride = ((c.width * c.bitCount + 31) / 32) * 4;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                // y counts from the top and the file from the bottom, so y = 0 reads the last
                // stored row.
                const uint8_t *row = bits + stride * (c.height - 1 - y);
                // With 4 bits, two pixels share a byte: the even x is in the high half and the odd
                // x in the low half.
                int index = c.bitCount == 8 ? row[x] : (x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4);
                const uint8_t *q = palette + 4 * index;
                // Palette entries are stored blue, green, red, while the decoded pixel is
                // 0x00RRGGBB.
                uint32_t want = (uint32_t(q[2]) << 16) | (q[1] << 8) | q[0];
                ASSERT_EQ(px.rgb[y * c.width + x], want) << c.file << " at " << x << "," << y;
            }
        }
    }
}

TEST(Bitmaps, OtherDepthsAndOrders) {
    for (uint16_t id = 1; id <= 4; ++id) {
        // Resource ids start at 1 and the table at 0, so the pictures must stay in the order of
        // their ids. Type 2 is RT_BITMAP.
        const test_art::Picture &p = test_art::kPictures[id - 1];
        const plat::ResEntry *e = TestResource(2, id);
        ASSERT_NE(e, nullptr) << p.file;
        plat::Pixels px;
        ASSERT_TRUE(plat::DecodeDib(e->data, e->size, &px)) << p.file;
        ASSERT_EQ(px.width, p.width);
        ASSERT_EQ(px.height, p.height);
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                ASSERT_EQ(px.rgb[y * p.width + x], test_art::Colour(p, x, y))
                    << p.file << " at " << x << "," << y;
            }
        }
    }
}

// Each case overwrites one header field in a fresh copy of a bitmap that decodes, so a refusal can
// only come from that field. Offsets count from the start of the bitmap header. The height
// 0x80000000 matters because its negation does not fit in 32 signed bits.
TEST(Bitmaps, UnsupportedOrDamagedHeadersAreRefused) {
    const plat::ResEntry *e = TestResource(2, 4);  // 8-bit, top-down
    ASSERT_NE(e, nullptr);
    std::vector<uint8_t> good(e->data, e->data + e->size);
    struct Case {
        size_t offset;
        uint32_t value;
        int bytes;
        const char *what;
    } cases[] = {
        {0, 12, 4, "an OS/2 core header"},
        {0, 0x10000, 4, "a header longer than the data"},
        {4, 0, 4, "no width"},
        {4, 0xFFFFFFFF, 4, "negative width"},
        {4, 0x7FFFFFFF, 4, "a width past the data"},
        {8, 0, 4, "no height"},
        {8, 0x80000000, 4, "the most negative height"},
        {12, 2, 2, "two planes"},
        {14, 16, 2, "16 bits"},
        {14, 2, 2, "2 bits"},
        {16, 1, 4, "run-length compression"},
        {16, 3, 4, "bit fields"},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bad = good;
        // Writes the value low byte first over 2 or 4 bytes, matching the width of the field.
        for (int i = 0; i < c.bytes; ++i)
            bad[c.offset + i] = static_cast<uint8_t>(c.value >> (8 * i));
        plat::Pixels px;
        EXPECT_FALSE(plat::DecodeDib(bad.data(), bad.size(), &px)) << c.what;
    }
    // A colour table that runs past the data.
    std::vector<uint8_t> many = good;
    many[32] = 200;  // biClrUsed
    plat::Pixels px;
    EXPECT_FALSE(plat::DecodeDib(many.data(), many.size(), &px));
    // The untouched bitmap must still decode; otherwise the refusals above would prove nothing.
    EXPECT_TRUE(plat::DecodeDib(good.data(), good.size(), &px));
}

TEST(Bitmaps, CutOrDamagedBitmapsAreNeverReadPastTheirEnd) {
    for (int id : {IDB_SHEET_MONO, IDB_SHEET_PASTEL}) {
        const plat::ResEntry *e = plat::FindProgramResource(RT_BITMAP, MAKEINTRESOURCEA(id));
        ASSERT_NE(e, nullptr);
        size_t accepted = 0;
        // The prefixes that still decode are counted rather than refused outright, because a cut
        // may fall within padding that no pixel uses.
        cuts::ForEachPrefix(e->data, e->size, 53, [&](const uint8_t *data, size_t n) {
            plat::Pixels px;
            if (plat::DecodeDib(data, n, &px)) ++accepted;
        });
        // Only the row padding of the top row may be missing.
        EXPECT_LE(accepted, 3u) << id;
        // A damaged copy may decode or be refused, since a changed colour or pixel is still a
        // valid bitmap. The result is therefore ignored, and the call only has to return.
        cuts::ForEachCorruption(e->data, e->size, 64, [](const uint8_t *data, size_t n) {
            plat::Pixels px;
            plat::DecodeDib(data, n, &px);
        });
    }
}

// want is the size asked for and size the one expected back. A size the group lacks yields one of
// its own images unscaled: asking for 48 gives 32, and asking the small icon for 32 gives 16.
TEST(Icons, TheProgramsIconsHaveTheirSizesAndMasks) {
    struct Case {
        uint16_t group;
        int want;
        int size;
    } cases[] = {{IDI_TUMBRAVU, 32, 32},
                 {IDI_TUMBRAVU, 16, 16},
                 {IDI_TUMBRAVU, 48, 32},
                 {IDI_TUMBRAVU_SMALL, 32, 16}};
    for (const Case &c : cases) {
        plat::Pixels px;
        ASSERT_TRUE(plat::DecodeProgramIcon(c.group, c.want, &px)) << c.group;
        EXPECT_EQ(px.width, c.size);
        EXPECT_EQ(px.height, c.size);
        ASSERT_EQ(px.rgb.size(), static_cast<size_t>(c.size * c.size));
        // Every pixel is either fully transparent or fully opaque, and there is
        // something to see.
        size_t opaque = 0;
        for (uint32_t p : px.rgb) {
            EXPECT_TRUE((p >> 24) == 0 || (p >> 24) == 0xFF);
            if ((p >> 24) == 0xFF) ++opaque;
            if ((p >> 24) == 0) {
                // A transparent pixel must have its colour cleared too, so the whole value is 0.
                EXPECT_EQ(p, 0u);
            }
        }
        EXPECT_GT(opaque, 0u);
    }
    plat::Pixels px;
    // This id belongs to a bitmap, so no icon group may be found under it.
    EXPECT_FALSE(plat::DecodeProgramIcon(IDB_SHEET_MONO, 32, &px));
}

TEST(Icons, A32BitImageKeepsItsAlpha) {
    const plat::ResEntry *group = TestResource(14, 5);
    ASSERT_NE(group, nullptr);
    // Covers the 6-byte group header and one 14-byte entry, whose last two bytes are read next.
    ASSERT_GE(group->size, 20u);
    // The image's id ends the first entry, at 6 + 12 = 18, low byte first; it leads from the group
    // (type 14) to the image itself (type 3).
    uint16_t imageId = group->data[18] | (group->data[19] << 8);
    const plat::ResEntry *image = TestResource(3, imageId);
    ASSERT_NE(image, nullptr);
    plat::Pixels px;
    ASSERT_TRUE(plat::DecodeIconDib(image->data, image->size, &px));
    ASSERT_EQ(px.width, test_art::kIconSize);
    ASSERT_EQ(px.height, test_art::kIconSize);
    for (int y = 0; y < px.height; ++y) {
        for (int x = 0; x < px.width; ++x) {
            // Compares all 32 bits, so partial alpha must survive and not be reduced to the on or
            // off of a mask.
            ASSERT_EQ(px.rgb[y * px.width + x], test_art::IconArgb(x, y)) << x << "," << y;
        }
    }
    size_t accepted = 0;
    cuts::ForEachPrefix(image->data, image->size, 7, [&](const uint8_t *data, size_t n) {
        plat::Pixels cut;
        if (plat::DecodeIconDib(data, n, &cut)) ++accepted;
    });
    EXPECT_LE(accepted, 1u);
}

}  // namespace
