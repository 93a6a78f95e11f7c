#include "platform/sdl/font_choice.h"

#include <cstring>

namespace sdlplat {

const char kMissingJapaneseFont[] =
    "tumbravu: no installed font has the Japanese characters of the menus and dialogs; "
    "install one, on Debian: sudo apt install fonts-ipafont-gothic\n";

namespace {

// Kana, half-width kana (the menus' titles), and common kanji.
const FcChar32 kJapanese[] = {0x3042, 0x3093, 0x30A2, 0x30F3, 0xFF71, 0xFF9D,
                              0x540D, 0x524D, 0x5165, 0x529B, 0x3002};
// The letters, digits and punctuation any text font has: symbol fonts put
// their glyphs at the code points of Latin-1 and have none past it.
const FcChar32 kLatin[] = {'A', 'Z', 'a', 'z', '0', '9', 0x2019, 0x2026};

template <size_t N>
int Covered(FcCharSet *set, const FcChar32 (&chars)[N]) {
    int n = 0;
    for (FcChar32 c : chars) n += set && FcCharSetHasChar(set, c) ? 1 : 0;
    return n;
}

std::string StringOf(FcPattern *font, const char *object) {
    FcChar8 *value = nullptr;
    if (FcPatternGetString(font, object, 0, &value) != FcResultMatch || !value) return "";
    return reinterpret_cast<const char *>(value);
}

// Symbol and math fonts may have Latin letters, but not to write words with.
bool ForText(FcPattern *font, FcCharSet *set) {
    FcBool symbol = FcFalse;
    if (FcPatternGetBool(font, FC_SYMBOL, 0, &symbol) == FcResultMatch && symbol) return false;
    if (StringOf(font, FC_FAMILY).find("Math") != std::string::npos) return false;
    return Covered(set, kLatin) == static_cast<int>(sizeof kLatin / sizeof kLatin[0]);
}

}  // namespace

FontChoice ChooseUiFont(FcConfig *config) {
    FontChoice best;
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>("IPAPGothic:lang=ja"));
    if (!pattern) return best;
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet *sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!sorted) return best;
    // In fontconfig's order of preference, the first that covers every
    // probe character; else the one that covers most.
    int bestCount = -1;
    const int all = static_cast<int>(sizeof kJapanese / sizeof kJapanese[0]);
    for (int i = 0; i < sorted->nfont && bestCount < all; ++i) {
        FcPattern *font = sorted->fonts[i];
        FcCharSet *set = nullptr;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &set) != FcResultMatch) continue;
        std::string file = StringOf(font, FC_FILE);
        if (file.empty() || !ForText(font, set)) continue;
        int count = Covered(set, kJapanese);
        if (count <= bestCount) continue;
        bestCount = count;
        best.file = file;
        best.family = StringOf(font, FC_FAMILY);
        best.coversJapanese = count == all;
    }
    FcFontSetDestroy(sorted);
    return best;
}

}  // namespace sdlplat
