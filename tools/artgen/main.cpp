// artgen OUTDIR: draws the sprite sheets and icons and synthesizes the
// sounds of the game, writing the resource files and the desktop icons into
// OUTDIR. The output depends on nothing but this program, so it can be
// regenerated and compared byte for byte.
#include <cstdio>
#include <string>

#include "tools/artgen/art.h"
#include "tools/artgen/files.h"
#include "tools/artgen/sound.h"

using namespace artgen;

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen OUTDIR\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    bool ok = true;

    struct SheetFile {
        Scheme scheme;
        const char *name;
        int bits;
    };
    const SheetFile sheets[] = {{Scheme::Mono, "sheet_mono.bmp", 4},
                                {Scheme::Colour, "sheet_colour.bmp", 4},
                                {Scheme::Pastel, "sheet_pastel.bmp", 8}};
    for (const SheetFile &s : sheets) {
        Palette palette;
        const Canvas canvas = DrawSheet(s.scheme, &palette);
        const int paletteSize = 1 << s.bits;
        if (int(palette.rgb.size()) > paletteSize) {
            std::fprintf(stderr, "artgen: %s uses too many colours\n", s.name);
            return 1;
        }
        ok = WriteFile(dir + s.name, BmpFile(canvas, palette, s.bits, paletteSize)) && ok;
    }

    Canvas big(1, 1, 0), small(1, 1, 0);
    Mask bigMask(1, 1), smallMask(1, 1);
    DrawIcon(32, &big, &bigMask);
    DrawIcon(16, &small, &smallMask);
    const Palette iconPalette = IconPalette();
    ok = WriteFile(dir + "icon_large.ico",
                   IcoFile({{&big, &bigMask}, {&small, &smallMask}}, iconPalette)) &&
         ok;
    ok = WriteFile(dir + "icon_small.ico", IcoFile({{&small, &smallMask}}, iconPalette)) && ok;

    // The desktop's icons: the same picture drawn at each size it asks for.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        Canvas colour(1, 1, 0);
        Mask transparent(1, 1);
        DrawIcon(size, &colour, &transparent);
        ok = WriteFile(dir + "icon_" + std::to_string(size) + ".png",
                       PngFile({&colour, &transparent}, iconPalette)) &&
             ok;
    }

    ok = WriteFile(dir + "background.wav", WaveFile(BackgroundTune())) && ok;
    ok = WriteFile(dir + "game_over.wav", WaveFile(GameOverSound())) && ok;

    if (!ok) {
        std::fprintf(stderr, "artgen: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
