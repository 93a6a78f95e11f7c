// Byte images of the resource files: bitmaps, icons and WAVE sounds.
#ifndef TUMBRAVU_ARTGEN_FILES_H
#define TUMBRAVU_ARTGEN_FILES_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/artgen/canvas.h"

namespace artgen {

using Bytes = std::vector<uint8_t>;

// A bottom-up BMP file with a palette of paletteSize entries (the palette is
// padded with black); bitsPerPixel 4 or 8.
Bytes BmpFile(const Canvas &canvas, const Palette &palette, int bitsPerPixel, int paletteSize);

// One image of an icon: 4-bit colour and a transparency mask (true = shows
// the ground).
struct IconImage {
    const Canvas *colour;
    const Mask *transparent;
};
Bytes IcoFile(const std::vector<IconImage> &images, const Palette &palette);

// A PNG file of an icon image for desktops: 8-bit indexed colour, the
// palette's colours opaque and one more entry fully transparent for the
// ground. The image data is kept in stored deflate blocks, so that no
// compressor decides the bytes.
Bytes PngFile(const IconImage &image, const Palette &palette);

// A RIFF WAVE file of unsigned 8-bit mono samples at 8000 Hz, with an
// 18-byte format chunk, a fact chunk and a pad byte after odd data.
Bytes WaveFile(const std::vector<uint8_t> &samples);

bool WriteFile(const std::string &path, const Bytes &bytes);

}  // namespace artgen

#endif
