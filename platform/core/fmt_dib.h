// The parts of a device-independent bitmap that the bitmap and icon readers
// share.
#ifndef TUMBRAVU_PLATFORM_CORE_FMT_DIB_H
#define TUMBRAVU_PLATFORM_CORE_FMT_DIB_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

struct DibLayout {
    int width = 0;
    int height = 0;  // as stored (an icon's is twice the image's)
    bool topDown = false;
    int bitCount = 0;
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    const uint8_t *bits = nullptr;  // the first stored row
    size_t stride = 0;              // bytes per stored row
    size_t bitsSize = 0;            // bytes from `bits` to the end of the data
};

// Reads the header and palette of a packed DIB and checks that `rows` rows
// of pixels follow within `size`. Only uncompressed 1, 4, 8, 24 and 32 bits.
bool ReadDibLayout(const uint8_t *data, size_t size, int rows, DibLayout *out);

// The stride of a row of `width` pixels of `bitCount` bits, padded to four bytes.
size_t DibStride(int width, int bitCount);

// Pixel x of a stored row, as 0x00RRGGBB (32-bit rows: 0xAARRGGBB).
uint32_t DibPixel(const DibLayout &dib, const uint8_t *row, int x);

// One image of an icon (an RT_ICON resource) as 0xAARRGGBB pixels, rows
// from the top, transparent where the AND mask is set or, in a 32-bit image
// with alpha, as its alpha says.
struct Pixels;
bool DecodeIconDib(const uint8_t *data, size_t size, Pixels *out);

}  // namespace plat

#endif
