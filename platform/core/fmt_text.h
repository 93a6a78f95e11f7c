// Text helpers shared inside the platform core, beside those of formats.h.
#ifndef TUMBRAVU_PLATFORM_CORE_FMT_TEXT_H
#define TUMBRAVU_PLATFORM_CORE_FMT_TEXT_H

#include <string>

namespace plat {

// As Utf16ToCp932 of formats.h, for a string read from a resource.
std::string Utf16ToCp932(const std::u16string &text);

// True for the first byte of a double-byte character of code page 932.
inline bool IsCp932LeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

}  // namespace plat

#endif
