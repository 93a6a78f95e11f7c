// For toolchains without libpng (the web build's): pictures in stored blocks.
#include "platform/core/formats.h"

namespace plat {

bool WritePngFile(const std::string &path, int width, int height, const uint32_t *rgb) {
    return WriteStoredPngFile(path, width, height, rgb);
}

}  // namespace plat
