#include "platform/sdl/options.h"

#include <cstdio>
#include <cstring>

namespace sdlplat {

namespace {

const char kUsage[] =
    "Usage: tumbravu [--help | --version]\n"
    "A puzzle game: pieces of four cells fall into a well 10 cells wide;\n"
    "fill rows to clear them. Arrows move and turn, Escape pauses.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "The score file is $XDG_DATA_HOME/tumbravu/Vuzarivo.hsc\n"
    "(~/.local/share/tumbravu/Vuzarivo.hsc without it). See tumbravu(6).\n";

bool Is(const char *arg, const char *shortName, const char *longName) {
    return std::strcmp(arg, shortName) == 0 || std::strcmp(arg, longName) == 0;
}

}  // namespace

int HandleOptions(int argc, char **argv) {
    if (argc < 2) return -1;
    const char *arg = argv[1];
    // One option at most: the game takes no arguments, and a second word
    // after --help or --version is as wrong as any other.
    if (argc == 2 && Is(arg, "-h", "--help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && Is(arg, "-V", "--version")) {
        std::printf("tumbravu %s\n", TUMBRAVU_VERSION);
        return 0;
    }
    const char *wrong =
        argc == 2 || (!Is(arg, "-h", "--help") && !Is(arg, "-V", "--version")) ? arg : argv[2];
    std::fprintf(stderr, "tumbravu: unknown option '%s' (tumbravu --help lists the options)\n",
                 wrong);
    return 2;
}

}  // namespace sdlplat
