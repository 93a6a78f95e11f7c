/*
 * Decodes a PNG with libpng's simplified API, header first and then pixels, and packs each RGB
 * triple into one integer. The size and pixels are handed over only after both steps succeed.
 */
#include "tests/screen/png_io.h"

#include <png.h>

namespace screentest {

bool ReadPng(const std::string &path, int *width, int *height, std::vector<uint32_t> *pixels,
             std::string *error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        *error = path + ": " + image.message;
        return false;
    }
    // Chosen after the header is read, this makes libpng convert other colour types to three bytes
    // per pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        *error = path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    pixels->resize(static_cast<size_t>(image.width) * image.height);
    for (size_t i = 0; i < pixels->size(); ++i) {
        (*pixels)[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    }
    return true;
}

}  // namespace screentest
