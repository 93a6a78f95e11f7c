// RIFF WAVE images: the program's sounds, hand-made variations and damaged
// copies.
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "platform/core/formats.h"
#include "res/resource.h"
#include "tests/platform_formats/cuts.h"

namespace {

// Writes the low byte first whatever the host's own order, as RIFF wants: 0x12345678 becomes 78 56
// 34 12.
void Put32(std::string *s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s->push_back(static_cast<char>(v >> (8 * i)));
}
void Put16(std::string *s, uint16_t v) {
    s->push_back(static_cast<char>(v));
    s->push_back(static_cast<char>(v >> 8));
}
// The size word counts the body alone. An odd body gets a zero byte after it that no size
// mentions, so "odd" is stored with size 3 but takes 12 bytes with its header.
std::string Chunk(const char *id, const std::string &body) {
    std::string c(id, 4);
    Put32(&c, static_cast<uint32_t>(body.size()));
    c += body;
    if (body.size() % 2) c.push_back('\0');
    return c;
}
// The 16-byte body of a PCM format chunk. Byte rate and block size are worked out from the rest:
// two channels of 16 bits at 22050 give 88200 bytes a second in blocks of 4.
std::string Format(uint16_t channels, uint32_t rate, uint16_t bits) {
    std::string f;
    Put16(&f, 1);
    Put16(&f, channels);
    Put32(&f, rate);
    Put32(&f, rate * channels * bits / 8);
    Put16(&f, static_cast<uint16_t>(channels * bits / 8));
    Put16(&f, bits);
    return f;
}
// The RIFF size covers the word WAVE and the chunks, but not the 8 bytes of tag and size before
// them.
std::string Riff(const std::string &chunks) {
    std::string r = "RIFF";
    Put32(&r, static_cast<uint32_t>(4 + chunks.size()));
    return r + "WAVE" + chunks;
}
// The pointer is good only while the string lives unchanged, so callers pass a named string.
const uint8_t *Bytes(const std::string &s) {
    return reinterpret_cast<const uint8_t *>(s.data());
}

TEST(Wave, TheProgramsSounds) {
    struct Case {
        const char *id;
        uint32_t imageBytes;
    } cases[] = {{"#129", 13464}, {"#130", 1510}};
    for (const Case &c : cases) {
        const plat::ResEntry *e = plat::FindProgramResource("WAVE", c.id);
        ASSERT_NE(e, nullptr);
        plat::WaveImage w;
        ASSERT_TRUE(plat::ParseWave(e->data, e->size, &w)) << c.id;
        EXPECT_EQ(w.imageBytes, c.imageBytes);
        EXPECT_EQ(w.format, 1);  // PCM
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.sampleRate, 8000u);
        EXPECT_EQ(w.bitsPerSample, 8);
        // The samples run to the end of the image, less an odd chunk's pad byte.
        EXPECT_TRUE(cuts::Within(w.samples, w.sampleBytes, e->data, e->size));
        // Together with the check above, this leaves at most one byte between the last sample and
        // the end of the image.
        EXPECT_GE(w.samples + w.sampleBytes + 1, e->data + e->size);
    }
}

TEST(Wave, ChunksBeforeAndAfterAndOddSizes) {
    std::string samples = "\x80\x81\x82";
    // The data chunk is odd and another chunk follows it, and so is the LIST chunk before it; the
    // pad bytes must be stepped over for the next chunk to be found.
    std::string image =
        Riff(Chunk("fmt ", Format(2, 22050, 16)) + Chunk("LIST", "odd") +
             Chunk("fact", std::string(4, '\0')) + Chunk("data", samples) + Chunk("junk", "tail"));
    plat::WaveImage w;
    // Trailing bytes beyond the RIFF size are not part of the image.
    std::string longer = image + "garbage after the image";
    ASSERT_TRUE(plat::ParseWave(Bytes(longer), longer.size(), &w));
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.sampleRate, 22050u);
    EXPECT_EQ(w.bitsPerSample, 16);
    // Three bytes are no whole number of 4-byte blocks, yet the size is reported as stored.
    EXPECT_EQ(w.sampleBytes, 3u);
    EXPECT_EQ(std::memcmp(w.samples, samples.data(), 3), 0);
    EXPECT_EQ(w.imageBytes, image.size());
}

TEST(Wave, MalformedImagesAreRefused) {
    std::string fmt = Chunk("fmt ", Format(1, 8000, 8));
    std::string data = Chunk("data", "abcd");
    struct Case {
        std::string image;
        size_t maxBytes;
        const char *what;
    } cases[] = {
        {Riff(fmt + data), 11, "shorter than a RIFF header"},
        {Riff(fmt + data), Riff(fmt + data).size() - 1, "RIFF size past the limit"},
        {"RIFX" + Riff(fmt + data).substr(4), 100, "not RIFF"},
        {Riff(data + fmt), 100, "data before fmt"},
        {Riff(fmt), 100, "no data"},
        {Riff(Chunk("fmt ", Format(1, 8000, 8).substr(0, 14)) + data), 100, "fmt too short"},
        {Riff(Chunk("fmt ", Format(0, 8000, 8)) + data), 100, "no channels"},
        {Riff(Chunk("fmt ", Format(1, 0, 8)) + data), 100, "no rate"},
        {Riff(fmt + "data" + std::string("\xFF\xFF\xFF\x7F", 4) + "abcd"), 100,
         "data past the end"},
    };
    for (const Case &c : cases) {
        plat::WaveImage w;
        // Only the first two cases are cut by their limit; the other images are shorter than 100
        // bytes and go in whole. The second loses one byte, so its RIFF size points one past the
        // end.
        size_t limit = std::min(c.maxBytes, c.image.size());
        std::string copy = c.image.substr(0, limit);
        EXPECT_FALSE(plat::ParseWave(Bytes(copy), copy.size(), &w)) << c.what;
    }
    plat::WaveImage w;
    // A null pointer is refused even with a size that claims data.
    EXPECT_FALSE(plat::ParseWave(nullptr, 100, &w));
}

TEST(Wave, CutOrDamagedSoundsAreNeverReadPastTheirEnd) {
    const plat::ResEntry *e = plat::FindProgramResource("WAVE", "#130");
    ASSERT_NE(e, nullptr);
    size_t accepted = 0;
    cuts::ForEachPrefix(e->data, e->size, 1, [&](const uint8_t *data, size_t n) {
        plat::WaveImage w;
        if (plat::ParseWave(data, n, &w)) ++accepted;
    });
    EXPECT_EQ(accepted, 0u);
    cuts::ForEachCorruption(e->data, e->size, 80, [](const uint8_t *data, size_t n) {
        plat::WaveImage w;
        // A damaged image may still be accepted, but then its samples have to lie inside the copy
        // that was passed in.
        if (plat::ParseWave(data, n, &w)) {
            EXPECT_TRUE(cuts::Within(w.samples, w.sampleBytes, data, n));
        }
    });
}

}  // namespace
