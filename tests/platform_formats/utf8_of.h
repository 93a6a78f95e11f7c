// A code point written as UTF-8 by plain arithmetic, surrogates included (as
// the invalid sequences they make), for the code page 932 checks.
#ifndef TUMBRAVU_TESTS_PLATFORM_FORMATS_UTF8_OF_H
#define TUMBRAVU_TESTS_PLATFORM_FORMATS_UTF8_OF_H

#include <cstdint>
#include <string>

namespace cp932test {

inline std::string Utf8Of(uint32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

}  // namespace cp932test

#endif
