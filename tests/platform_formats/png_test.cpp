// PNG output in stored blocks (the writer of builds without libpng), read
// back by a small independent reader.
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/core/formats.h"

namespace {

// Takes a stored-block PNG apart by hand, from the outside in. The chunk walk checks lengths and
// checksums with Be32 and SlowCrc and gathers the IDAT bytes; these are then unpacked block by
// block into raw rows, and the rows are compared with the source pixels. Each stage asserts its
// bounds before it reads, because the next one indexes straight into what it leaves behind. A last
// test covers arguments and paths that both writers must refuse.
uint32_t Be32(const uint8_t *p) {
    return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// Bit by bit, unlike the writer's table.
uint32_t SlowCrc(const uint8_t *p, size_t n) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // Subtracting the low bit from 0 gives a mask of all ones or all zeros, so the polynomial
        // is applied only when a 1 is shifted out.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

TEST(Png, WritesAnImageThatReadsBack) {
    // Wide enough for the image data to need more than one stored block.
    const int w = 239 * 2, h = 268;
    // The rows come to 268 * (1 + 3 * 478) = 384580 bytes, and a stored block holds at most 65535,
    // so at least six are needed.
    std::vector<uint32_t> rgb(w * h);
    for (int i = 0; i < w * h; ++i) rgb[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    char path[] = "/tmp/tumbravu-png-XXXXXX";
    // mkstemp creates the file and fills in its name; the descriptor is closed at once because the
    // writer opens the path itself.
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(plat::WriteStoredPngFile(path, w, h, rgb.data()));

    std::vector<uint8_t> file;
    FILE *f = std::fopen(path, "rb");
    ASSERT_NE(f, nullptr);
    int c;
    while ((c = std::fgetc(f)) != EOF) file.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    unlink(path);

    ASSERT_GT(file.size(), 8u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 8), "\x89PNG\r\n\x1A\n");
    std::vector<std::string> order;
    std::vector<uint8_t> zlib;
    size_t pos = 8;
    // A chunk has 12 bytes besides its body: length, type and checksum, 4 each. An empty one such
    // as IEND is just those.
    while (pos + 12 <= file.size()) {
        uint32_t length = Be32(&file[pos]);
        ASSERT_LE(pos + 12 + length, file.size());
        std::string type(file.begin() + pos + 4, file.begin() + pos + 8);
        order.push_back(type);
        // The checksum covers the type and the body but not the length, hence length + 4 bytes
        // from pos + 4.
        EXPECT_EQ(Be32(&file[pos + 8 + length]), SlowCrc(&file[pos + 4], length + 4)) << type;
        const uint8_t *body = &file[pos + 8];
        if (type == "IHDR") {
            ASSERT_EQ(length, 13u);
            EXPECT_EQ(Be32(body), static_cast<uint32_t>(w));
            EXPECT_EQ(Be32(body + 4), static_cast<uint32_t>(h));
            EXPECT_EQ(body[8], 8);  // bits per channel
            EXPECT_EQ(body[9], 2);  // RGB
        }
        if (type == "IDAT") zlib.insert(zlib.end(), body, body + length);
        pos += 12 + length;
    }
    EXPECT_EQ(pos, file.size());
    EXPECT_EQ(order, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

    // zlib header, stored blocks, Adler-32.
    ASSERT_GT(zlib.size(), 6u);
    EXPECT_EQ((zlib[0] * 256 + zlib[1]) % 31, 0);
    EXPECT_EQ(zlib[0] & 15, 8);
    std::vector<uint8_t> raw;
    size_t z = 2;
    bool last = false;
    int blocks = 0;
    while (!last) {
        ASSERT_LE(z + 5, zlib.size());
        last = zlib[z] & 1;
        // Bit 0 marks the last block and the two bits above it give the type, 0 for stored. The
        // shift also requires the padding bits to be zero.
        EXPECT_EQ(zlib[z] >> 1, 0) << "a stored block";
        uint16_t len = zlib[z + 1] | (zlib[z + 2] << 8);
        uint16_t nlen = zlib[z + 3] | (zlib[z + 4] << 8);
        EXPECT_EQ(static_cast<uint16_t>(~len), nlen);
        ASSERT_LE(z + 5 + len, zlib.size());
        raw.insert(raw.end(), zlib.begin() + z + 5, zlib.begin() + z + 5 + len);
        z += 5 + len;
        ++blocks;
    }
    EXPECT_GT(blocks, 1);
    // Exactly the 4 bytes of the checksum may follow the last block.
    ASSERT_EQ(z + 4, zlib.size());
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(Be32(&zlib[z]), (b << 16) | a);

    // Each row is one filter byte and three bytes a pixel; filter 0 leaves the pixel bytes as they
    // are.
    ASSERT_EQ(raw.size(), static_cast<size_t>(h) * (3 * w + 1));
    for (int y = 0; y < h; ++y) {
        const uint8_t *line = &raw[y * (3 * w + 1)];
        ASSERT_EQ(line[0], 0) << "filter of row " << y;
        for (int x = 0; x < w; ++x) {
            uint32_t p =
                (uint32_t(line[1 + 3 * x]) << 16) | (line[2 + 3 * x] << 8) | line[3 + 3 * x];
            ASSERT_EQ(p, rgb[y * w + x]) << x << "," << y;
        }
    }
}

TEST(Png, RefusesWhatItCannotWrite) {
    uint32_t pixel = 0;
    for (auto write : {plat::WritePngFile, plat::WriteStoredPngFile}) {
        // The folder exists for the first two calls, so those refusals have to come from the zero
        // width and the missing pixels.
        EXPECT_FALSE(write("/tmp/unused.png", 0, 1, &pixel));
        EXPECT_FALSE(write("/tmp/unused.png", 1, 1, nullptr));
        EXPECT_FALSE(write("/nonexistent-folder/x.png", 1, 1, &pixel));
    }
}

}  // namespace
