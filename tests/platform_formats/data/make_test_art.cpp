// Writes the test bitmaps and the test icon of test_art.h into the folder
// given as the only argument.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/platform_formats/data/test_art.h"

namespace {

// Builds every picture of kPictures and the icon as a complete file in memory, then writes each
// out in one go. For a bitmap, Rows makes the pixel bytes first because both headers need their
// size; Bitmap then joins the file header, the block from PutInfoHeader and the rows. Icon shares
// PutInfoHeader but lays out its own pixels and mask. Multi-byte numbers go through Put16 and
// Put32, low byte first, whatever the byte order of the host.
void Put16(std::vector<unsigned char> *b, unsigned v) {
    b->push_back(static_cast<unsigned char>(v));
    b->push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(std::vector<unsigned char> *b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A BITMAPINFOHEADER with its colour table.
void PutInfoHeader(std::vector<unsigned char> *b, int width, int height, int bitCount, int colours,
                   uint32_t imageSize) {
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(width));
    Put32(b, static_cast<uint32_t>(height));
    Put16(b, 1);
    Put16(b, static_cast<unsigned>(bitCount));
    Put32(b, 0);
    Put32(b, imageSize);
    Put32(b, 2835);
    Put32(b, 2835);
    // Zero stands for a full table: 2 colours at 1 bit give 0, while 5 colours at 8 bits are
    // written as 5. The depth is tested first so that 32 never reaches the shift, which would be
    // undefined.
    Put32(b, static_cast<uint32_t>(bitCount <= 8 && colours == (1 << bitCount) ? 0 : colours));
    Put32(b, 0);
    for (int i = 0; i < colours; ++i) Put32(b, test_art::PaletteColour(i));
}

std::vector<unsigned char> Rows(const test_art::Picture &p) {
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so 4 words or 16
    // bytes, the last byte being padding that stays zero.
    size_t stride = ((static_cast<size_t>(p.width) * p.bitCount + 31) / 32) * 4;
    std::vector<unsigned char> bits(stride * p.height, 0);
    for (int y = 0; y < p.height; ++y) {
        // Bottom-up files store the last row first: of 7 rows, y = 0 lands in stored row 6.
        int stored = p.topDown ? y : p.height - 1 - y;
        unsigned char *row = &bits[stride * stored];
        for (int x = 0; x < p.width; ++x) {
            if (p.bitCount == 1) {
                // The leftmost pixel is the highest bit: x = 9 sets 0x40 in byte 1.
                if (test_art::PaletteIndex(p, x, y)) row[x / 8] |= 0x80 >> (x % 8);
            } else if (p.bitCount == 8) {
                row[x] = static_cast<unsigned char>(test_art::PaletteIndex(p, x, y));
            } else {
                uint32_t c = test_art::Colour(p, x, y);
                unsigned char *px = row + x * (p.bitCount / 8);
                px[0] = c & 0xFF;
                px[1] = (c >> 8) & 0xFF;
                px[2] = (c >> 16) & 0xFF;
                if (p.bitCount == 32) px[3] = 0;
            }
        }
    }
    return bits;
}

bool Write(const std::string &path, const std::vector<unsigned char> &bytes) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close comes first in the condition so that it happens after a short write too; buffered
    // bytes may fail only here.
    return std::fclose(f) == 0 && ok;
}

std::vector<unsigned char> Bitmap(const test_art::Picture &p) {
    std::vector<unsigned char> bits = Rows(p);
    std::vector<unsigned char> info;
    // A negative height marks the rows as stored top-down.
    PutInfoHeader(&info, p.width, p.topDown ? -p.height : p.height, p.bitCount, p.colours,
                  static_cast<uint32_t>(bits.size()));
    std::vector<unsigned char> file = {'B', 'M'};
    Put32(&file, static_cast<uint32_t>(14 + info.size() + bits.size()));
    Put32(&file, 0);
    Put32(&file, static_cast<uint32_t>(14 + info.size()));
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), bits.begin(), bits.end());
    return file;
}

std::vector<unsigned char> Icon() {
    const int n = test_art::kIconSize;
    std::vector<unsigned char> image;
    // An icon's header counts the colour rows and the mask rows together, hence twice the height.
    PutInfoHeader(&image, n, 2 * n, 32, 0, 0);
    for (int stored = 0; stored < n; ++stored) {
        int y = n - 1 - stored;
        for (int x = 0; x < n; ++x) Put32(&image, test_art::IconArgb(x, y));
    }
    // The AND mask: all opaque, since the alpha decides.
    image.insert(image.end(), static_cast<size_t>(n) * 4, 0);
    std::vector<unsigned char> file;
    Put16(&file, 0);
    Put16(&file, 1);
    Put16(&file, 1);
    file.push_back(n);
    file.push_back(n);
    file.push_back(0);
    file.push_back(0);
    Put16(&file, 1);
    Put16(&file, 32);
    Put32(&file, static_cast<uint32_t>(image.size()));
    // The image follows the 6-byte directory header and its single 16-byte entry.
    Put32(&file, 22);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_test_art folder\n");
        return 2;
    }
    std::string dir = argv[1];
    for (const test_art::Picture &p : test_art::kPictures) {
        if (!Write(dir + "/" + p.file, Bitmap(p))) return 1;
    }
    return Write(dir + "/icon32.ico", Icon()) ? 0 : 1;
}
