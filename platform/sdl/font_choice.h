// Which installed font stands in for the Windows UI fonts: one that can
// draw Japanese, as fontconfig's coverage says, not only by its name.
#ifndef TUMBRAVU_PLATFORM_SDL_FONT_CHOICE_H
#define TUMBRAVU_PLATFORM_SDL_FONT_CHOICE_H

#include <fontconfig/fontconfig.h>
#include <string>

namespace sdlplat {

struct FontChoice {
    std::string file;  // empty when fontconfig offers no font at all
    std::string family;
    bool coversJapanese = false;
};

// The proportional IPA gothic when it is there, else the best Japanese
// font of `config` (null: the current one). Without any font that has the
// Japanese characters, the best font for text found (never a symbol or
// math font), with coversJapanese false.
FontChoice ChooseUiFont(FcConfig *config);

// The line to print when the choice cannot draw Japanese.
extern const char kMissingJapaneseFont[];

}  // namespace sdlplat

#endif
