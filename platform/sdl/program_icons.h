// The program's icon at every size the package installs (res/icon_*.png,
// built into the program), for the window manager's task switcher and dock,
// which pick the size they show from those a window offers.
#ifndef TUMBRAVU_PLATFORM_SDL_PROGRAM_ICONS_H
#define TUMBRAVU_PLATFORM_SDL_PROGRAM_ICONS_H

#include <cstdint>
#include <vector>

namespace sdlplat {

struct IconImage {
    int size = 0;                // width and height
    std::vector<uint32_t> argb;  // 0xAARRGGBB, rows top down
};

// Every size, smallest first; decoded once.
const std::vector<IconImage> &ProgramIcons();

// One PNG file's pixels; size 0 when it cannot be read.
IconImage DecodeIcon(const unsigned char *png, unsigned long bytes);

}  // namespace sdlplat

#endif
