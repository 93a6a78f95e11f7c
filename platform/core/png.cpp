// PNG output without a compressor: 8-bit RGB, no filtering, the image data in
// stored (uncompressed) deflate blocks. Toolchains without libpng write their
// pictures so; the pixels read back are the same as from the compressed ones.
#include <cstdio>

#include "platform/core/formats.h"
#include "platform/core/png_frame.h"

namespace plat {

bool PngSizeFits(int width, int height) {
    return width > 0 && height > 0 &&
           static_cast<uint64_t>(width) * 3 + 1 <= 0x7FFFFFFF / static_cast<uint64_t>(height);
}

bool WriteStoredPngFile(const std::string &path, int width, int height, const uint32_t *rgb) {
    if (!PngSizeFits(width, height) || rgb == nullptr) return false;

    // The raw scanlines: filter type 0, then R, G, B of each pixel.
    pngframe::Bytes raw;
    raw.reserve(static_cast<size_t>(height) * (static_cast<size_t>(width) * 3 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            uint32_t p = rgb[static_cast<size_t>(y) * width + x];
            raw.push_back(static_cast<uint8_t>(p >> 16));
            raw.push_back(static_cast<uint8_t>(p >> 8));
            raw.push_back(static_cast<uint8_t>(p));
        }
    }

    pngframe::Bytes file = pngframe::Signature();
    pngframe::Bytes header;
    pngframe::PutBig32(&header, static_cast<uint32_t>(width));
    pngframe::PutBig32(&header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
    pngframe::PutChunk(&file, "IHDR", header);
    pngframe::PutChunk(&file, "IDAT", pngframe::StoredZlib(raw));
    pngframe::PutChunk(&file, "IEND", {});

    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace plat
