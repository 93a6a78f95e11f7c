#include "tests/res/readers.h"

#include <cstdio>

namespace restest {

bool ReadWholeFile(const std::string &path, Bytes *out) {
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out->clear();
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
    std::fclose(f);
    return true;
}

uint16_t Get16(const Bytes &b, size_t at) {
    if (at + 2 > b.size()) return 0;
    return uint16_t(b[at] | b[at + 1] << 8);
}

uint32_t Get32(const Bytes &b, size_t at) {
    if (at + 4 > b.size()) return 0;
    return uint32_t(Get16(b, at)) | uint32_t(Get16(b, at + 2)) << 16;
}

std::string Tag(const Bytes &b, size_t at) {
    if (at + 4 > b.size()) return "";
    return std::string(b.begin() + long(at), b.begin() + long(at + 4));
}

namespace {

bool Fail(std::string *why, const char *message) {
    *why = message;
    return false;
}

uint32_t Stride(int width, int bits) {
    return uint32_t((width * bits + 31) / 32 * 4);
}

// Reads a BITMAPINFOHEADER, its palette and the colour bits at `at`;
// `rows` is the image height (half the header's height for icons).
bool ReadDib(const Bytes &b, size_t at, int rows, Indexed *out, size_t *end, std::string *why) {
    if (Get32(b, at) != 40) return Fail(why, "info header is not 40 bytes");
    const int width = int(Get32(b, at + 4));
    const int bits = Get16(b, at + 14);
    if (Get16(b, at + 12) != 1) return Fail(why, "planes not 1");
    if (bits != 4 && bits != 8) return Fail(why, "unexpected bit depth");
    if (Get32(b, at + 16) != 0) return Fail(why, "compressed");
    uint32_t colours = Get32(b, at + 32);
    if (colours == 0) colours = 1u << bits;
    if (colours > (1u << bits)) return Fail(why, "palette too large");
    if (width <= 0 || rows <= 0) return Fail(why, "empty image");
    out->width = width;
    out->height = rows;
    out->bits = bits;
    out->palette.clear();
    size_t p = at + 40;
    for (uint32_t i = 0; i < colours; ++i, p += 4) {
        if (p + 4 > b.size()) return Fail(why, "palette cut short");
        out->palette.push_back(uint32_t(b[p + 2]) << 16 | uint32_t(b[p + 1]) << 8 | b[p]);
    }
    const uint32_t stride = Stride(width, bits);
    if (p + size_t(stride) * rows > b.size()) return Fail(why, "pixels cut short");
    out->index.assign(size_t(width) * rows, 0);
    for (int r = 0; r < rows; ++r) {
        const size_t row = p + size_t(stride) * r;
        const int y = rows - 1 - r;  // bottom-up
        for (int x = 0; x < width; ++x) {
            uint8_t v =
                bits == 8 ? b[row + x] : uint8_t(x % 2 ? b[row + x / 2] & 15 : b[row + x / 2] >> 4);
            if (v >= colours) return Fail(why, "index outside the palette");
            out->index[size_t(y) * width + x] = v;
        }
    }
    *end = p + size_t(stride) * rows;
    return true;
}

}  // namespace

bool ReadBmp(const Bytes &file, Indexed *out, std::string *why) {
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return Fail(why, "not a BMP");
    if (Get32(file, 2) != file.size()) return Fail(why, "size field disagrees");
    if (Get32(file, 6) != 0) return Fail(why, "reserved fields not zero");
    const int height = int(Get32(file, 14 + 8));
    if (height <= 0) return Fail(why, "not bottom-up");
    size_t end = 0;
    if (!ReadDib(file, 14, height, out, &end, why)) return false;
    const uint32_t offBits = Get32(file, 10);
    if (offBits != 14 + 40 + 4 * out->palette.size()) return Fail(why, "bits offset wrong");
    if (Get32(file, 14 + 20) != Stride(out->width, out->bits) * uint32_t(height))
        return Fail(why, "image size field wrong");
    if (end != file.size()) return Fail(why, "trailing bytes");
    return true;
}

bool ReadIco(const Bytes &file, std::vector<IconEntry> *out, std::string *why) {
    if (Get16(file, 0) != 0 || Get16(file, 2) != 1) return Fail(why, "not an icon file");
    const int count = Get16(file, 4);
    out->clear();
    size_t expectedOffset = 6 + 16 * size_t(count);
    for (int i = 0; i < count; ++i) {
        const size_t e = 6 + 16 * size_t(i);
        if (e + 16 > file.size()) return Fail(why, "directory cut short");
        IconEntry entry;
        entry.width = file[e] ? file[e] : 256;
        entry.height = file[e + 1] ? file[e + 1] : 256;
        entry.colourCount = file[e + 2];
        if (file[e + 3] != 0) return Fail(why, "reserved byte not zero");
        entry.planes = Get16(file, e + 4);
        entry.bits = Get16(file, e + 6);
        const uint32_t size = Get32(file, e + 8);
        const uint32_t offset = Get32(file, e + 12);
        if (offset != expectedOffset) return Fail(why, "images not packed in order");
        if (size_t(offset) + size > file.size()) return Fail(why, "image outside the file");
        if (int(Get32(file, offset + 4)) != entry.width ||
            int(Get32(file, offset + 8)) != 2 * entry.height)
            return Fail(why, "DIB size disagrees with the directory");
        size_t end = 0;
        if (!ReadDib(file, offset, entry.height, &entry.colour, &end, why)) return false;
        const uint32_t maskStride = Stride(entry.width, 1);
        if (end + size_t(maskStride) * entry.height != size_t(offset) + size)
            return Fail(why, "image size disagrees with its parts");
        entry.transparent.assign(size_t(entry.width) * entry.height, 0);
        for (int r = 0; r < entry.height; ++r) {
            const size_t row = end + size_t(maskStride) * r;
            const int y = entry.height - 1 - r;
            for (int x = 0; x < entry.width; ++x) {
                entry.transparent[size_t(y) * entry.width + x] =
                    (file[row + x / 8] >> (7 - x % 8)) & 1;
            }
        }
        expectedOffset = size_t(offset) + size;
        out->push_back(entry);
    }
    if (expectedOffset != file.size()) return Fail(why, "trailing bytes");
    return true;
}

}  // namespace restest
