// The three sprite sheets and the icon pictures.
#ifndef TUMBRAVU_ARTGEN_ART_H
#define TUMBRAVU_ARTGEN_ART_H

#include "tools/artgen/canvas.h"

namespace artgen {

enum class Scheme { Colour, Mono, Pastel };

// Draws one scheme's sheet into a white canvas of its size and fills the
// palette it uses.
Canvas DrawSheet(Scheme scheme, Palette *palette);

// The icon picture at 32 or 16 pixels: colour indices into IconPalette()
// and the transparent ground.
void DrawIcon(int size, Canvas *colour, Mask *transparent);
Palette IconPalette();

}  // namespace artgen

#endif
