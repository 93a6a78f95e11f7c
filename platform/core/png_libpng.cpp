// PNG output through libpng at zlib's fastest level. A frame of the game has
// a handful of colours, so it goes out with a palette of as few bits a pixel
// as hold them: a sixth of the data of RGB to compress, and smaller files.
// A picture of more than 256 colours is written as 8-bit RGB.
#include <cstdio>
#include <png.h>
#include <vector>

#include "platform/core/formats.h"

namespace plat {
namespace {

struct Palette {
    uint32_t colours[256];
    int count = 0;
};

// Each pixel's index into a palette of at most 256 colours, in the order
// they first appear; false when the picture has more.
bool ToPalette(const uint32_t *rgb, size_t pixels, Palette *palette,
               std::vector<uint8_t> *indexes) {
    indexes->resize(pixels);
    uint8_t *out = indexes->data();
    uint32_t previous = rgb[0] & 0xFFFFFF;
    palette->colours[0] = previous;
    palette->count = 1;
    uint8_t index = 0;
    for (size_t i = 0; i < pixels; ++i) {
        uint32_t colour = rgb[i] & 0xFFFFFF;
        // Runs of one colour are the rule: look it up only when it changes.
        if (colour != previous) {
            int found = 0;
            while (found < palette->count && palette->colours[found] != colour) ++found;
            if (found == palette->count) {
                if (palette->count == 256) return false;
                palette->colours[palette->count++] = colour;
            }
            index = static_cast<uint8_t>(found);
            previous = colour;
        }
        out[i] = index;
    }
    return true;
}

int BitsFor(int colours) {
    return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
}

// libpng reports errors by a jump back to the setjmp in Encode, and has
// nothing to say that a caller of WritePngFile could act on.
void OnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// The rows as libpng takes them: palette indexes (packed by libpng) or RGB.
struct Rows {
    bool indexed = false;
    Palette palette;
    std::vector<uint8_t> bytes;
    size_t stride = 0;
};

bool Encode(std::FILE *file, int width, int height, const Rows &rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    // Filters cost time per byte and win little on flat areas of colour.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    if (rows.indexed) {
        png_color colours[256];
        for (int i = 0; i < rows.palette.count; ++i) {
            uint32_t c = rows.palette.colours[i];
            colours[i].red = static_cast<png_byte>(c >> 16);
            colours[i].green = static_cast<png_byte>(c >> 8);
            colours[i].blue = static_cast<png_byte>(c);
        }
        png_set_IHDR(png, info, width, height, BitsFor(rows.palette.count), PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, colours, rows.palette.count);
    } else {
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    }
    png_write_info(png, info);
    if (rows.indexed) png_set_packing(png);
    for (int y = 0; y < height; ++y) {
        png_write_row(png,
                      const_cast<png_bytep>(&rows.bytes[static_cast<size_t>(y) * rows.stride]));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePngFile(const std::string &path, int width, int height, const uint32_t *rgb) {
    if (!PngSizeFits(width, height) || rgb == nullptr) return false;
    size_t pixels = static_cast<size_t>(width) * height;
    Rows rows;
    rows.indexed = ToPalette(rgb, pixels, &rows.palette, &rows.bytes);
    rows.stride = static_cast<size_t>(width);
    if (!rows.indexed) {
        rows.stride = static_cast<size_t>(width) * 3;
        rows.bytes.resize(pixels * 3);
        for (size_t i = 0; i < pixels; ++i) {
            rows.bytes[3 * i] = static_cast<uint8_t>(rgb[i] >> 16);
            rows.bytes[3 * i + 1] = static_cast<uint8_t>(rgb[i] >> 8);
            rows.bytes[3 * i + 2] = static_cast<uint8_t>(rgb[i]);
        }
    }
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = Encode(file, width, height, rows);
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

}  // namespace plat
