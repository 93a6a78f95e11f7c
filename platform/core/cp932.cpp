// Code page 932 (Windows-31J), as glibc's iconv "CP932" converts it, from a
// table of our own: the browser's C library has no CP932, and every build
// must convert text the same way. "CP932" and not "SHIFT_JIS": the two differ
// on 0x5C, 0x7E, several symbols and the NEC and IBM rows, and Windows
// programs mean CP932.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/fmt_text.h"
#include "platform/core/formats.h"

namespace plat {
namespace {

struct Cp932Run {
    uint16_t first;    // the first code of the run
    uint16_t count;    // how many consecutive codes it holds
    uint16_t unicode;  // a linear run's first character
    uint16_t values;   // where a listed run's characters start in kCp932Values
};
struct Cp932Range {
    uint32_t first, last;
};
struct Cp932Pair {
    uint32_t unicode;
    uint16_t code;
};
const uint16_t kCp932Linear = 0xFFFF;

#include "platform/core/cp932_table.inc"

const char kReplacementUtf8[] = "\xEF\xBF\xBD";
const char kUnmappable = '?';

bool IsTrailByte(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// The character of `code` (a byte, or lead << 8 | trail); false for none.
bool Decode(uint32_t code, uint32_t *unicode) {
    const Cp932Run *end = kCp932Runs + sizeof kCp932Runs / sizeof kCp932Runs[0];
    const Cp932Run *run = std::upper_bound(
        kCp932Runs, end, code, [](uint32_t c, const Cp932Run &r) { return c < r.first; });
    if (run == kCp932Runs) return false;
    --run;
    const uint32_t offset = code - run->first;
    if (offset >= run->count) return false;
    *unicode =
        run->values == kCp932Linear ? run->unicode + offset : kCp932Values[run->values + offset];
    return true;
}

template <size_t N>
bool InRanges(const Cp932Range (&ranges)[N], uint32_t v) {
    for (const Cp932Range &r : ranges) {
        if (v >= r.first && v <= r.last) return true;
    }
    return false;
}

// Character to code, sorted by character: every code the decoder knows that
// is not decode-only, and the look-alikes that only encode.
const std::vector<std::pair<uint32_t, uint16_t>> &EncodeTable() {
    static const std::vector<std::pair<uint32_t, uint16_t>> table = [] {
        std::vector<std::pair<uint32_t, uint16_t>> t;
        for (const Cp932Run &r : kCp932Runs) {
            for (uint32_t i = 0; i < r.count; ++i) {
                const uint32_t code = r.first + i;
                if (InRanges(kCp932DecodeOnly, code)) continue;
                uint32_t unicode = 0;
                Decode(code, &unicode);
                t.push_back({unicode, static_cast<uint16_t>(code)});
            }
        }
        for (const Cp932Pair &p : kCp932EncodeOnly) t.push_back({p.unicode, p.code});
        std::sort(t.begin(), t.end());
        return t;
    }();
    return table;
}

// The code of `unicode`; false when code page 932 has none.
bool Encode(uint32_t unicode, uint16_t *code) {
    const auto &table = EncodeTable();
    auto it = std::lower_bound(table.begin(), table.end(), std::make_pair(unicode, uint16_t(0)));
    if (it == table.end() || it->first != unicode) return false;
    *code = it->second;
    return true;
}

void AppendUtf8(uint32_t c, std::string *out) {
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (c >> 6)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (c >> 12)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (c >> 18)));
        out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Length of the UTF-8 sequence that starts with `b`, or 1 for a byte that
// cannot start one, so that a bad byte is skipped alone.
size_t Utf8SequenceLength(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 1;
}

enum class Utf8Read { Character, Invalid, CutOff };

// Reads the UTF-8 character at `p`: no overlong forms, no surrogates,
// nothing above U+10FFFF. CutOff is a lead byte followed by nothing but
// continuation bytes up to the end of the text, too few to finish it,
// whatever they would have made (as iconv judges it).
Utf8Read ReadUtf8(const unsigned char *p, size_t left, uint32_t *c, size_t *length) {
    const unsigned char b = p[0];
    if (b < 0x80) {
        *c = b;
        *length = 1;
        return Utf8Read::Character;
    }
    // iconv still counts the five- and six-byte forms of old in.
    const size_t n = b >= 0xC2 && b <= 0xDF   ? 2
                     : (b & 0xF0) == 0xE0     ? 3
                     : (b & 0xF8) == 0xF0     ? 4
                     : (b & 0xFC) == 0xF8     ? 5
                     : b == 0xFC || b == 0xFD ? 6
                                              : 0;
    if (n == 0) return Utf8Read::Invalid;
    if (left < n) {
        for (size_t i = 1; i < left; ++i) {
            if ((p[i] & 0xC0) != 0x80) return Utf8Read::Invalid;
        }
        return Utf8Read::CutOff;
    }
    if (b > 0xF4) return Utf8Read::Invalid;  // past U+10FFFF
    // The second byte's range rules out overlong forms, surrogates and
    // characters past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
    uint32_t value = b & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) {
        if (p[i] < low || p[i] > high) return Utf8Read::Invalid;
        low = 0x80;
        high = 0xBF;
        value = value << 6 | (p[i] & 0x3F);
    }
    *c = value;
    *length = n;
    return Utf8Read::Character;
}

// How many bytes a bad UTF-8 sequence at `p` covers: its lead byte and the
// continuation bytes that really follow it.
size_t BadUtf8Length(const unsigned char *p, size_t left) {
    const size_t n = Utf8SequenceLength(p[0]);
    size_t i = 1;
    while (i < n && i < left && (p[i] & 0xC0) == 0x80) ++i;
    return i;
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
        AppendUtf8(c, &out);
    }
    return out;
}

}  // namespace

std::string Cp932ToUtf8(const char *text, size_t length) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    std::string out;
    size_t pos = 0;
    while (pos < length) {
        uint32_t c = 0;
        if (Decode(p[pos], &c)) {
            AppendUtf8(c, &out);
            ++pos;
        } else if (!IsCp932LeadByte(p[pos]) || pos + 1 == length) {
            // A byte that is no character, or a lead byte cut off at the end.
            out += kReplacementUtf8;
            ++pos;
        } else if (Decode(static_cast<uint32_t>(p[pos]) << 8 | p[pos + 1], &c)) {
            AppendUtf8(c, &out);
            pos += 2;
        } else {
            // A lead byte with a proper trail byte is one unmapped character;
            // anything else is a single bad byte, and what follows it is read anew.
            out += kReplacementUtf8;
            pos += IsTrailByte(p[pos + 1]) ? 2 : 1;
        }
    }
    return out;
}

std::string Utf8ToCp932(const std::string &utf8) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const size_t length = utf8.size();
    std::string out;
    size_t pos = 0;
    while (pos < length) {
        uint32_t c = 0;
        size_t n = 0;
        const Utf8Read read = ReadUtf8(p + pos, length - pos, &c, &n);
        if (read == Utf8Read::CutOff) {
            out.push_back(kUnmappable);
            break;
        }
        if (read == Utf8Read::Invalid) {
            out.push_back(kUnmappable);
            pos += BadUtf8Length(p + pos, length - pos);
            continue;
        }
        pos += n;
        uint16_t code = 0;
        if (Encode(c, &code)) {
            if (code > 0xFF) out.push_back(static_cast<char>(code >> 8));
            out.push_back(static_cast<char>(code & 0xFF));
        } else if (!InRanges(kCp932Dropped, c)) {
            out.push_back(kUnmappable);
        }
    }
    return out;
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
