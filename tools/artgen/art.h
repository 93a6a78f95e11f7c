// The three sprite sheets and the icon pictures.
#ifndef TUMBRAVU_ARTGEN_ART_H
#define TUMBRAVU_ARTGEN_ART_H

#include "tools/artgen/canvas.h"

namespace artgen {

enum class Scheme { Colour, Mono, Pastel };

// Draws one scheme's sheet into a white canvas of its size and fills the
// palette it uses.
Canvas DrawSheet(Scheme scheme, Palette *palette);

// The icon picture at `size` pixels (a multiple of 16: 16 and 32 for the
// program's icons, up to 256 for desktops): colour indices into
// IconPalette() and the transparent ground.
void DrawIcon(int size, Canvas *colour, Mask *transparent);
Palette IconPalette();

}  // namespace artgen

#endif
