// Code page 932 (Windows-31J) through glibc's iconv. "CP932" and not
// "SHIFT_JIS": the two differ on 0x5C, 0x7E, several symbols and the NEC and
// IBM rows, and Windows programs mean CP932.
#include <errno.h>
#include <iconv.h>

#include "platform/core/fmt_text.h"
#include "platform/core/formats.h"

namespace plat {
namespace {

const char kReplacementUtf8[] = "\xEF\xBF\xBD";

// One converter per direction for the life of the program; the core runs on
// one thread. Reset before each use so no shift state carries over.
iconv_t Converter(const char *to, const char *from, iconv_t *slot) {
    if (*slot == reinterpret_cast<iconv_t>(-1)) *slot = iconv_open(to, from);
    if (*slot != reinterpret_cast<iconv_t>(-1)) iconv(*slot, nullptr, nullptr, nullptr, nullptr);
    return *slot;
}

iconv_t FromCp932() {
    static iconv_t cd = reinterpret_cast<iconv_t>(-1);
    return Converter("UTF-8", "CP932", &cd);
}

iconv_t ToCp932() {
    static iconv_t cd = reinterpret_cast<iconv_t>(-1);
    return Converter("CP932", "UTF-8", &cd);
}

bool IsTrailByte(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Length of the UTF-8 sequence that starts with `b`, or 1 for a byte that
// cannot start one, so that a bad byte is skipped alone.
size_t Utf8SequenceLength(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 1;
}

// Converts with `cd`; on a byte sequence the converter refuses, `skip` says
// how many input bytes to drop and `replacement` is written instead.
template <typename SkipFn>
std::string Convert(iconv_t cd, const char *text, size_t length, const char *replacement,
                    SkipFn skip) {
    std::string out;
    if (length == 0) return out;
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // No converter: keep ASCII, replace the rest.
        for (size_t i = 0; i < length; ++i) {
            unsigned char b = static_cast<unsigned char>(text[i]);
            if (b < 0x80) {
                out.push_back(static_cast<char>(b));
            } else {
                out += replacement;
            }
        }
        return out;
    }
    char *in = const_cast<char *>(text);
    size_t inLeft = length;
    char chunk[256];
    while (inLeft > 0) {
        char *o = chunk;
        size_t oLeft = sizeof chunk;
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(chunk, static_cast<size_t>(o - chunk));
        if (r != static_cast<size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        // EILSEQ: a sequence it cannot convert; EINVAL: one cut off at the end.
        size_t n = errno == EINVAL ? inLeft : skip(in, inLeft);
        if (n == 0 || n > inLeft) n = 1;
        out += replacement;
        in += n;
        inLeft -= n;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

template <typename Unit>
std::string Utf16ToUtf8(const Unit *text, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        uint32_t c = static_cast<uint16_t>(text[i]);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length &&
            static_cast<uint16_t>(text[i + 1]) >= 0xDC00 &&
            static_cast<uint16_t>(text[i + 1]) <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint16_t>(text[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // an unpaired surrogate
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace

std::string Cp932ToUtf8(const char *text, size_t length) {
    return Convert(FromCp932(), text, length, kReplacementUtf8, [](const char *p, size_t left) {
        // A lead byte with a proper trail byte is one unmapped character;
        // anything else is a single bad byte, and what follows it is read anew.
        unsigned char b = static_cast<unsigned char>(p[0]);
        if (IsCp932LeadByte(b) && left >= 2 && IsTrailByte(static_cast<unsigned char>(p[1])))
            return static_cast<size_t>(2);
        return static_cast<size_t>(1);
    });
}

std::string Utf8ToCp932(const std::string &utf8) {
    return Convert(ToCp932(), utf8.data(), utf8.size(), "?", [](const char *p, size_t left) {
        // Drop one whole character: the lead byte and the continuation bytes
        // that really follow it.
        size_t n = Utf8SequenceLength(static_cast<unsigned char>(p[0]));
        size_t i = 1;
        while (i < n && i < left && (static_cast<unsigned char>(p[i]) & 0xC0) == 0x80) ++i;
        return i;
    });
}

std::string Utf16ToCp932(const uint16_t *text, size_t length) {
    return Utf8ToCp932(Utf16ToUtf8(text, length));
}

std::string Utf16ToCp932(const std::u16string &text) {
    return Utf8ToCp932(Utf16ToUtf8(text.data(), text.size()));
}

size_t Cp932Fit(const char *text, size_t length, size_t maxBytes) {
    // Trail bytes overlap lead bytes and ASCII, so boundaries are only known
    // by walking from the start. A lead byte pairs with whatever follows it.
    size_t pos = 0;
    while (pos < length) {
        size_t n = Cp932CharLength(text, length, pos);
        if (pos + n > maxBytes) break;
        pos += n;
    }
    return pos;
}

}  // namespace plat
