/*
 * Builds each file as a byte vector in memory; only WriteFile touches the disk. Bitmaps and icons
 * share the little-endian field writers, the 40-byte header, the palette and the bottom-up pixel
 * rows, while PNG files take their big-endian numbers and chunk framing from pngframe. Headers are
 * written before the data they describe, so sizes and offsets are computed first and must agree
 * with what the writers append.
 */
#include "tools/artgen/files.h"

#include <cstdio>

#include "platform/core/png_frame.h"

namespace artgen {

namespace {

// Low byte first; bits above the sixteenth are dropped.
void Put16(Bytes &b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void Put32(Bytes &b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

void PutTag(Bytes &b, const char *tag) {
    b.insert(b.end(), tag, tag + 4);
}

// Rounds a row up to whole 32-bit units. A width of 51 at 4 bits is 204 bits, which takes 7 units,
// or 28 bytes.
uint32_t RowBytes(int width, int bits) {
    return uint32_t((width * bits + 31) / 32 * 4);
}

// The height is positive, which tells readers that the bottom row comes first. Icons pass twice
// their real height.
void PutInfoHeader(Bytes &b, int width, int height, int bits, uint32_t imageSize,
                   uint32_t coloursUsed) {
    Put32(b, 40);
    Put32(b, uint32_t(width));
    Put32(b, uint32_t(height));
    Put16(b, 1);  // planes
    Put16(b, uint32_t(bits));
    Put32(b, 0);  // uncompressed
    Put32(b, imageSize);
    Put32(b, 0);  // no preferred resolution
    Put32(b, 0);
    Put32(b, coloursUsed);
    Put32(b, 0);  // all colours important
}

// Writes exactly count entries, since the pixel offset is computed from that number. Colours
// beyond count are left out.
void PutPalette(Bytes &b, const Palette &palette, int count) {
    for (int i = 0; i < count; ++i) {
        const uint32_t c = i < int(palette.rgb.size()) ? palette.rgb[size_t(i)] : 0;
        b.push_back(uint8_t(c));        // blue
        b.push_back(uint8_t(c >> 8));   // green
        b.push_back(uint8_t(c >> 16));  // red
        b.push_back(0);
    }
}

// Indexed rows, bottom row first, each padded to four bytes.
void PutPixels(Bytes &b, const Canvas &canvas, int bits) {
    const uint32_t stride = RowBytes(canvas.width, bits);
    for (int y = canvas.height - 1; y >= 0; --y) {
        Bytes row(stride, 0);
        for (int x = 0; x < canvas.width; ++x) {
            const uint8_t c = canvas.At(x, y);
            if (bits == 8) {
                row[size_t(x)] = c;
            } else {
                // Two pixels share a byte, the left one in the high half: colours 3 and 10 give
                // 0x3A. The row starts zeroed, so OR is enough.
                row[size_t(x / 2)] |= uint8_t((x % 2 == 0) ? (c & 15) << 4 : (c & 15));
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
}

}  // namespace

Bytes BmpFile(const Canvas &canvas, const Palette &palette, int bitsPerPixel, int paletteSize) {
    const uint32_t imageSize = RowBytes(canvas.width, bitsPerPixel) * uint32_t(canvas.height);
    // File header, info header and four bytes per palette entry: 118 for 16 colours, 1078 for 256.
    const uint32_t offset = 14 + 40 + 4 * uint32_t(paletteSize);
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, offset + imageSize);
    Put32(b, 0);  // reserved
    Put32(b, offset);
    PutInfoHeader(b, canvas.width, canvas.height, bitsPerPixel, imageSize, uint32_t(paletteSize));
    PutPalette(b, palette, paletteSize);
    PutPixels(b, canvas, bitsPerPixel);
    return b;
}

// The directory precedes the images but holds their sizes and positions, so all images are built
// first. Entry i of dibs belongs to images[i].
Bytes IcoFile(const std::vector<IconImage> &images, const Palette &palette) {
    std::vector<Bytes> dibs;
    for (const IconImage &image : images) {
        const Canvas &c = *image.colour;
        const uint32_t xorSize = RowBytes(c.width, 4) * uint32_t(c.height);
        const uint32_t andStride = RowBytes(c.width, 1);
        Bytes d;
        // An icon's DIB is twice as high: the colour image, then the mask.
        PutInfoHeader(d, c.width, 2 * c.height, 4, xorSize + andStride * uint32_t(c.height), 16);
        PutPalette(d, palette, 16);
        PutPixels(d, c, 4);
        for (int y = c.height - 1; y >= 0; --y) {
            Bytes row(andStride, 0);
            for (int x = 0; x < c.width; ++x) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. A set bit
                // lets the ground show through.
                if (image.transparent->Get(x, y)) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
            }
            d.insert(d.end(), row.begin(), row.end());
        }
        dibs.push_back(d);
    }
    Bytes b;
    Put16(b, 0);  // reserved
    Put16(b, 1);  // icon
    Put16(b, uint32_t(images.size()));
    // The first image follows the 6-byte header and one 16-byte entry per image, so with two
    // images it starts at 38.
    uint32_t offset = 6 + 16 * uint32_t(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        // The size fields are single bytes; 256 becomes 0, which is how the format writes it.
        b.push_back(uint8_t(images[i].colour->width));
        b.push_back(uint8_t(images[i].colour->height));
        b.push_back(16);  // colours
        b.push_back(0);
        Put16(b, 1);  // planes
        Put16(b, 4);  // bits per pixel
        Put32(b, uint32_t(dibs[i].size()));
        Put32(b, offset);
        // A 32-pixel image takes 40 + 64 + 512 + 128 = 744 bytes, putting the next one at 782.
        offset += uint32_t(dibs[i].size());
    }
    for (const Bytes &d : dibs) b.insert(b.end(), d.begin(), d.end());
    return b;
}

Bytes PngFile(const IconImage &image, const Palette &palette) {
    const Canvas &c = *image.colour;
    // The ground's index is one past the last colour, so the palette may hold at most 255 colours.
    const uint8_t ground = uint8_t(palette.rgb.size());
    Bytes header;
    pngframe::PutBig32(&header, uint32_t(c.width));
    pngframe::PutBig32(&header, uint32_t(c.height));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, indexed, deflate, no interlace
    // Both tables grow together, because alpha entry i applies to colour i. The order here is red,
    // green, blue, unlike in the bitmaps.
    Bytes colours, alpha;
    for (uint32_t rgb : palette.rgb) {
        colours.insert(colours.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
        alpha.push_back(255);
    }
    colours.insert(colours.end(), {0, 0, 0});
    alpha.push_back(0);
    Bytes raw;
    for (int y = 0; y < c.height; ++y) {
        // Each row begins with its filter type, making it one byte longer than the width.
        raw.push_back(0);  // no filter
        for (int x = 0; x < c.width; ++x)
            raw.push_back(image.transparent->Get(x, y) ? ground : c.At(x, y));
    }
    // The order matters: the palette must come before its transparency table, and both before the
    // image data.
    Bytes b = pngframe::Signature();
    pngframe::PutChunk(&b, "IHDR", header);
    pngframe::PutChunk(&b, "PLTE", colours);
    pngframe::PutChunk(&b, "tRNS", alpha);
    pngframe::PutChunk(&b, "IDAT", pngframe::StoredZlib(raw));
    pngframe::PutChunk(&b, "IEND", {});
    return b;
}

Bytes WaveFile(const std::vector<uint8_t> &samples) {
    const uint32_t count = uint32_t(samples.size());
    const uint32_t pad = count % 2;
    Bytes b;
    PutTag(b, "RIFF");
    // Counts everything after this field, pad included: 13405 samples need one pad byte and give
    // 13456.
    Put32(b, 4 + (8 + 18) + (8 + 4) + (8 + count + pad));
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 18);
    Put16(b, 1);     // PCM
    Put16(b, 1);     // mono
    Put32(b, 8000);  // samples per second
    Put32(b, 8000);  // bytes per second
    Put16(b, 1);     // block alignment
    Put16(b, 8);     // bits per sample
    Put16(b, 0);     // no extra format bytes
    PutTag(b, "fact");
    Put32(b, 4);
    Put32(b, count);
    PutTag(b, "data");
    // The chunk's own size leaves the pad byte out, so readers see the true sample count.
    Put32(b, count);
    b.insert(b.end(), samples.begin(), samples.end());
    // The pad byte holds silence, so a player that runs past the chunk's end
    // does not click.
    if (pad) b.push_back(128);
    return b;
}

// An existing file is replaced, and a failed write may leave a partial one behind.
bool WriteFile(const std::string &path, const Bytes &bytes) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close comes first in the condition so that it runs even after a short write. Its result
    // counts because buffered data may only fail to reach the disk then.
    return std::fclose(f) == 0 && ok;
}

}  // namespace artgen
