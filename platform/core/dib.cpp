// Packed device-independent bitmaps as RT_BITMAP holds them: a
// BITMAPINFOHEADER (or a longer header that starts like it), the colour
// table, and the rows, each padded to four bytes, bottom-up unless the height
// is negative.
#include "platform/core/fmt_bytes.h"
#include "platform/core/fmt_dib.h"
#include "platform/core/formats.h"

namespace plat {
namespace {

const uint32_t kBiRgb = 0;
// Far above any bitmap of the program; keeps width * height in range.
const int kMaxDimension = 16384;

}  // namespace

size_t DibStride(int width, int bitCount) {
    return ((static_cast<size_t>(width) * static_cast<size_t>(bitCount) + 31) / 32) * 4;
}

bool ReadDibLayout(const uint8_t *data, size_t size, int rows, DibLayout *out) {
    if (data == nullptr) return false;
    ByteReader r(data, size);
    uint32_t headerSize = r.U32();
    int32_t width = r.S32();
    int32_t height = r.S32();
    uint16_t planes = r.U16();
    uint16_t bitCount = r.U16();
    uint32_t compression = r.U32();
    r.U32();  // biSizeImage
    r.U32();  // biXPelsPerMeter
    r.U32();  // biYPelsPerMeter
    uint32_t colorsUsed = r.U32();
    r.U32();  // biClrImportant
    if (r.Failed() || headerSize < 40 || headerSize > size) return false;
    if (planes != 1 || compression != kBiRgb) return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return false;
    if (width <= 0 || width > kMaxDimension || height == 0 || height < -kMaxDimension ||
        height > kMaxDimension)
        return false;

    // The colour table: biClrUsed entries, or all 2^bits when it is 0. Deep
    // bitmaps have none unless biClrUsed asks for one.
    uint32_t colours = colorsUsed;
    if (bitCount <= 8) {
        uint32_t full = 1u << bitCount;
        if (colours == 0 || colours > full) colours = full;
    } else if (colours > 256) {
        return false;
    }
    r.Seek(headerSize);
    out->palette.clear();
    for (uint32_t i = 0; i < colours; ++i) {
        uint8_t b = r.U8(), g = r.U8(), red = r.U8();
        r.U8();
        out->palette.push_back((static_cast<uint32_t>(red) << 16) | (g << 8) | b);
    }
    if (r.Failed()) return false;

    out->width = width;
    out->topDown = height < 0;
    out->height = height < 0 ? -height : height;
    out->bitCount = bitCount;
    out->stride = DibStride(width, bitCount);
    out->bits = r.Here();
    out->bitsSize = r.Remaining();
    if (rows < 0 || rows > out->height) rows = out->height;
    // The last row needs only its pixels, not its padding.
    size_t needed = rows == 0 ? 0
                              : out->stride * static_cast<size_t>(rows - 1) +
                                    (static_cast<size_t>(width) * bitCount + 7) / 8;
    return needed <= out->bitsSize;
}

uint32_t DibPixel(const DibLayout &dib, const uint8_t *row, int x) {
    size_t index;
    switch (dib.bitCount) {
        case 1:
            index = (row[x / 8] >> (7 - x % 8)) & 1;
            break;
        case 4:
            index = (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 15;
            break;
        case 8:
            index = row[x];
            break;
        case 24: {
            const uint8_t *p = row + static_cast<size_t>(x) * 3;
            return (static_cast<uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
        }
        default: {
            const uint8_t *p = row + static_cast<size_t>(x) * 4;
            return (static_cast<uint32_t>(p[3]) << 24) | (static_cast<uint32_t>(p[2]) << 16) |
                   (p[1] << 8) | p[0];
        }
    }
    // An index past a short colour table shows black.
    return index < dib.palette.size() ? dib.palette[index] : 0;
}

bool DecodeDib(const uint8_t *data, size_t size, Pixels *out) {
    DibLayout dib;
    if (!ReadDibLayout(data, size, -1, &dib)) return false;
    out->width = dib.width;
    out->height = dib.height;
    out->rgb.assign(static_cast<size_t>(dib.width) * dib.height, 0);
    for (int y = 0; y < dib.height; ++y) {
        int stored = dib.topDown ? y : dib.height - 1 - y;
        const uint8_t *row = dib.bits + dib.stride * static_cast<size_t>(stored);
        uint32_t *dest = &out->rgb[static_cast<size_t>(y) * dib.width];
        for (int x = 0; x < dib.width; ++x) dest[x] = DibPixel(dib, row, x) & 0xFFFFFF;
    }
    return true;
}

}  // namespace plat
