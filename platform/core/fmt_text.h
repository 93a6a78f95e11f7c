// Text functions shared inside the platform core, beside those of formats.h.
#ifndef TUMBRAVU_PLATFORM_CORE_FMT_TEXT_H
#define TUMBRAVU_PLATFORM_CORE_FMT_TEXT_H

#include <cstddef>
#include <string>

namespace plat {

// As Utf16ToCp932 of formats.h, for a string read from a resource.
std::string Utf16ToCp932(const std::u16string &text);

// True for the first byte of a double-byte character of code page 932.
inline bool IsCp932LeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The length of the character at `pos` of code page 932 text: a lead byte
// pairs with whatever follows it, one at the very end stands alone.
inline size_t Cp932CharLength(const char *text, size_t length, size_t pos) {
    if (pos >= length) return 0;
    return IsCp932LeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < length ? 2 : 1;
}

// Class and resource names compare without regard to the case of ASCII
// letters; other bytes (code page 932 included) compare as they are.
inline char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string AsciiLower(std::string text) {
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

inline bool EqualNoCase(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
}

}  // namespace plat

#endif
