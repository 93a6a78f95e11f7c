// Minimal readers for the generated resource files, written for the tests
// so they check the bytes independently of the platform's own readers.
#ifndef TUMBRAVU_TESTS_RES_READERS_H
#define TUMBRAVU_TESTS_RES_READERS_H

#include <cstdint>
#include <string>
#include <vector>

namespace restest {

using Bytes = std::vector<uint8_t>;

bool ReadWholeFile(const std::string &path, Bytes *out);
uint16_t Get16(const Bytes &b, size_t at);
uint32_t Get32(const Bytes &b, size_t at);
std::string Tag(const Bytes &b, size_t at);

// A palette image from a BMP file or an icon's DIB.
struct Indexed {
    int width = 0;
    int height = 0;
    int bits = 0;
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    std::vector<uint8_t> index;     // rows from the top
    uint32_t Rgb(int x, int y) const { return palette[index[size_t(y) * width + x]]; }
};

// Parses a whole BMP file (4 or 8 bits, uncompressed, bottom-up) and checks
// that its headers agree with each other and with the file's size.
bool ReadBmp(const Bytes &file, Indexed *out, std::string *why);

struct IconEntry {
    int width = 0;
    int height = 0;
    int colourCount = 0;
    int planes = 0;
    int bits = 0;
    Indexed colour;
    std::vector<uint8_t> transparent;  // 1 where the AND mask is set
};

// Parses an icon file with 4-bit images, checking every directory entry
// against its image.
bool ReadIco(const Bytes &file, std::vector<IconEntry> *out, std::string *why);

// Parses a desktop icon PNG: 8-bit indexed colour, not interlaced, no
// filtering, its image data in stored deflate blocks (what the generator
// writes; anything else is refused). Every chunk's CRC and the data's
// Adler-32 are checked. `transparent` gets 1 where a pixel's alpha is 0.
bool ReadIconPng(const Bytes &file, Indexed *out, std::vector<uint8_t> *transparent,
                 std::string *why);

}  // namespace restest

#endif
