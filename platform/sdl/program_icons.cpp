/*
 * Decodes the embedded PNG files into square pixel images and keeps them until the process ends.
 * The first call of ProgramIcons decodes and sorts them all; later calls return the same vector. A
 * file that fails to decode comes back with size 0 and is left out, so the list may be shorter
 * than kIconFileCount, or empty.
 */
#include "platform/sdl/program_icons.h"

#include <SDL_endian.h>
#include <algorithm>
#include <png.h>

#include "platform/sdl/program_icon_files.h"

namespace sdlplat {

IconImage DecodeIcon(const unsigned char *png, unsigned long bytes) {
    IconImage icon;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png, bytes)) return icon;
    // Checked before the pixel buffer is allocated, which limits it to 1024 x 1024 words, 4 MiB.
    if (image.width != image.height || image.width == 0 || image.width > 1024) {
        png_image_free(&image);
        return icon;
    }
    // BGRA bytes are 0xAARRGGBB words on a little-endian machine.
    image.format = SDL_BYTEORDER == SDL_LIL_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
    // Frees libpng's state on success and failure alike, unlike the early return above.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return icon;
    icon.size = static_cast<int>(image.width);
    icon.argb = std::move(pixels);
    return icon;
}

const std::vector<IconImage> &ProgramIcons() {
    static const std::vector<IconImage> icons = [] {
        std::vector<IconImage> out;
        for (int i = 0; i < kIconFileCount; ++i) {
            IconImage icon = DecodeIcon(kIconFiles[i].png, kIconFiles[i].bytes);
            if (icon.size > 0) out.push_back(std::move(icon));
        }
        std::sort(out.begin(), out.end(),
                  [](const IconImage &a, const IconImage &b) { return a.size < b.size; });
        return out;
    }();
    return icons;
}

}  // namespace sdlplat
