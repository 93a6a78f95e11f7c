// The choice of the UI font among fonts of our own choosing, each case in a
// fontconfig configuration that holds those fonts alone.
#include "platform/sdl/font_choice.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string kIpaPGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";
const std::string kIpaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
const std::string kIpaMincho = "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf";
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kMath = "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf";
const std::string kSymbols = "/usr/share/fonts/opentype/urw-base35/StandardSymbolsPS.otf";
const std::string kDingbats = "/usr/share/fonts/opentype/urw-base35/D050000L.otf";

}  // namespace

// In the four rows that expect a file, it is listed last, so a choice that merely took the first
// font added would fail. With {kSymbols, kDingbats} the expected file is empty and covers is
// false: finding no text font is a result the caller gets back, not an error.
TEST(FontChoice, TakesAFontThatCoversJapaneseElseTheBestTextFont) {
    const struct {
        const char *label;
        std::vector<std::string> fonts;
        std::string chosen;
        bool covers;
    } cases[] = {
        {"the proportional gothic first", {kDejaVu, kIpaGothic, kIpaPGothic}, kIpaPGothic, true},
        {"another Japanese font over a Latin one", {kDejaVu, kMath, kIpaMincho}, kIpaMincho, true},
        {"the monospaced gothic", {kSymbols, kIpaGothic}, kIpaGothic, true},
        {"no Japanese: the text font, not math or symbols",
         {kMath, kSymbols, kDingbats, kDejaVu},
         kDejaVu,
         false},
        {"nothing for text at all", {kSymbols, kDingbats}, "", false},
    };
    ASSERT_TRUE(FcInit());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // A newly created configuration has no fonts and no rules, so the machine's own aliases
        // and preferences cannot sway the result.
        FcConfig *config = FcConfigCreate();
        for (const std::string &file : c.fonts) {
            // Checked before adding, so that an absent package shows up as a missing file and not
            // as a wrong choice.
            ASSERT_EQ(access(file.c_str(), R_OK), 0) << file << " is installed by install-deps.sh";
            // This puts the file in the configuration's application font set, not its system set.
            ASSERT_TRUE(
                FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8 *>(file.c_str())));
        }
        sdlplat::FontChoice choice = sdlplat::ChooseUiFont(config);
        // EXPECT rather than ASSERT: after a mismatch the configuration is still destroyed and the
        // remaining cases run.
        EXPECT_EQ(choice.file, c.chosen);
        EXPECT_EQ(choice.coversJapanese, c.covers);
        FcConfigDestroy(config);
    }
}
