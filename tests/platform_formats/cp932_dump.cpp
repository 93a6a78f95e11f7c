// cp932_dump OUTFILE: writes how the core converts every single byte and byte
// pair of code page 932 and every Unicode character (and every two-byte
// string as UTF-8), one line each, so that two builds can be compared.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/core/formats.h"
#include "tests/platform_formats/utf8_of.h"

namespace {

void Line(FILE *f, const std::string &in, const std::string &out) {
    for (unsigned char c : in) std::fprintf(f, "%02X", c);
    std::fputc('\t', f);
    for (unsigned char c : out) std::fprintf(f, "%02X", c);
    std::fputc('\n', f);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cp932_dump OUTFILE\n");
        return 2;
    }
    FILE *f = std::fopen(argv[1], "w");
    if (!f) return 1;
    for (int i = 0; i < 0x10100; ++i) {
        // The 256 single bytes, then every pair, each also before a lead byte
        // cut off at the end.
        const std::string text = i < 0x100 ? std::string(1, static_cast<char>(i))
                                           : std::string{static_cast<char>((i - 0x100) >> 8),
                                                         static_cast<char>((i - 0x100) & 0xFF)};
        for (const std::string &t : {text, text + "\x82"}) {
            Line(f, t, plat::Cp932ToUtf8(t.data(), t.size()));
            Line(f, t, plat::Utf8ToCp932(t));
        }
    }
    for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
        const std::string text = cp932test::Utf8Of(c);
        Line(f, text, plat::Utf8ToCp932(text));
    }
    return std::fclose(f) == 0 ? 0 : 1;
}
