// The icon files of res/ as the build embeds them (icon_*.png, one array
// each, in the order the build found them).
#ifndef TUMBRAVU_PLATFORM_SDL_PROGRAM_ICON_FILES_H
#define TUMBRAVU_PLATFORM_SDL_PROGRAM_ICON_FILES_H

namespace sdlplat {

struct IconFile {
    const unsigned char *png;
    unsigned long bytes;
};

extern const IconFile kIconFiles[];
extern const int kIconFileCount;

}  // namespace sdlplat

#endif
