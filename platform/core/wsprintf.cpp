// USER32's wsprintfA: a small printf without floating point, writing at most
// 1024 bytes, the terminator included.
#include <windows.h>
#include <cstdarg>
#include <cstring>
#include <string>

#include "platform/core/fmt_text.h"

namespace {

// Formats text into a caller's buffer in a single pass over the format string. The loop in
// wsprintfA copies plain characters and parses each conversion into flags, width, precision and
// size, then turns the argument into a prefix and a text and pads them to the width. Output does
// the writing and enforces the limit, so the conversions need not check the space left. The
// caller's buffer must have room for the whole result, up to 1024 bytes.
const size_t kLimit = 1024;

// Holds length_ at 1023 or less, which leaves the last byte free for the terminator. Characters
// past that are dropped silently, and Finish returns the length without the terminator.
class Output {
  public:
    explicit Output(char *buffer) : buffer_(buffer) {}
    void Put(char c) {
        if (length_ < kLimit - 1) buffer_[length_++] = c;
    }
    void Put(const char *s, size_t n) {
        for (size_t i = 0; i < n; ++i) Put(s[i]);
    }
    void Pad(char c, size_t n) {
        for (size_t i = 0; i < n; ++i) Put(c);
    }
    // Lets the format loop stop early, since nothing further could be stored.
    bool Full() const { return length_ >= kLimit - 1; }
    int Finish() {
        buffer_[length_] = '\0';
        return static_cast<int>(length_);
    }

  private:
    char *buffer_;
    size_t length_ = 0;
};

// Counts 16-bit units up to the zero unit, so a surrogate pair counts as two.
size_t WideLength(const WCHAR *s) {
    size_t n = 0;
    while (s[n] != 0) ++n;
    return n;
}

}  // namespace

extern "C" int WINAPIV wsprintfA(LPSTR buffer, LPCSTR format, ...) {
    if (buffer == nullptr) return 0;
    Output out(buffer);
    // A null format yields an empty, terminated string.
    if (format == nullptr) return out.Finish();
    va_list args;
    va_start(args, format);
    const char *p = format;
    while (*p && !out.Full()) {
        if (*p != '%') {
            out.Put(*p++);
            continue;
        }
        ++p;
        // %[-][#][0][width][.precision][l|h]type
        bool left = false, alternate = false, zero = false;
        // Flags may come in any order and may repeat. A '0' here is the flag, which is why the
        // width can only start with another digit.
        for (;; ++p) {
            if (*p == '-') {
                left = true;
            } else if (*p == '#') {
                alternate = true;
            } else if (*p == '0') {
                zero = true;
            } else {
                break;
            }
        }
        size_t width = 0;
        while (*p >= '0' && *p <= '9') width = width * 10 + static_cast<size_t>(*p++ - '0');
        bool hasPrecision = false;
        size_t precision = 0;
        if (*p == '.') {
            hasPrecision = true;
            ++p;
            while (*p >= '0' && *p <= '9')
                precision = precision * 10 + static_cast<size_t>(*p++ - '0');
        }
        bool wide = false, shortValue = false;
        if (*p == 'l') {
            wide = true;
            ++p;
        } else if (*p == 'h') {
            shortValue = true;
            ++p;
        }
        char type = *p;
        // A format that ends inside a conversion, such as "50%", stops here and gives "50".
        if (type == '\0') break;
        ++p;

        std::string text;    // the converted argument, before padding
        std::string prefix;  // sign or 0x, kept before zero padding
        bool numeric = false;
        switch (type) {
            case 'c':
            case 'C': {
                int c = va_arg(args, int);
                // The capital letter means a wide argument unless 'h' precedes it. %S follows the
                // same rule.
                if (type == 'C') wide = !shortValue;
                if (wide) {
                    WCHAR w = static_cast<WCHAR>(c);
                    text = plat::Utf16ToCp932(std::u16string(1, static_cast<char16_t>(w)));
                } else {
                    // A character of value 0 is still stored and counted, so the returned length
                    // can exceed what strlen finds.
                    text.assign(1, static_cast<char>(c));
                }
                break;
            }
            case 's':
            case 'S': {
                if (type == 'S') wide = !shortValue;
                if (wide) {
                    const WCHAR *s = va_arg(args, const WCHAR *);
                    if (s == nullptr) {
                        text = "(null)";
                    } else {
                        size_t n = WideLength(s);
                        std::u16string units;
                        for (size_t i = 0; i < n; ++i) units.push_back(static_cast<char16_t>(s[i]));
                        text = plat::Utf16ToCp932(units);
                    }
                } else {
                    const char *s = va_arg(args, const char *);
                    if (s == nullptr) s = "(null)";
                    // With a precision, only that many bytes are read.
                    size_t n = 0;
                    while ((!hasPrecision || n < precision) && s[n] != '\0') ++n;
                    text.assign(s, n);
                }
                // For wide strings the precision counts bytes after conversion, not 16-bit units.
                // Narrow strings were already cut while reading.
                if (hasPrecision && text.size() > precision) text.resize(precision);
                break;
            }
            case 'd':
            case 'i':
            case 'u':
            case 'x':
            case 'X': {
                numeric = true;
                // The 'l' modifier changes nothing for numbers, as LONG and DWORD are 32 bits wide
                // here.
                int raw = va_arg(args, int);
                uint32_t magnitude;
                if (type == 'd' || type == 'i') {
                    // With 'h' only the low 16 bits count, so 0xFFFF prints as -1 under %hd and as
                    // 65535 under %hu.
                    int32_t v = shortValue ? static_cast<int16_t>(raw) : static_cast<int32_t>(raw);
                    if (v < 0) prefix = "-";
                    // Negating in unsigned arithmetic keeps the lowest value correct: -2147483648
                    // gives the magnitude 2147483648, which a signed negation could not hold.
                    magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
                } else {
                    magnitude =
                        shortValue ? static_cast<uint16_t>(raw) : static_cast<uint32_t>(raw);
                }
                unsigned base = (type == 'x' || type == 'X') ? 16 : 10;
                const char *digits = type == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
                char tmp[16];
                size_t n = 0;
                // Digits come out lowest first, so 0x1234 fills tmp with "4321" and the later loop
                // reverses them. Running the body before the test gives zero its single digit. 32
                // bits need at most 10 digits, and precision zeros stop at the 16 bytes of tmp.
                do {
                    tmp[n++] = digits[magnitude % base];
                    magnitude /= base;
                } while (magnitude != 0);
                // Unlike printf, precision 0 still shows the digit of a zero.
                while (hasPrecision && n < precision && n < sizeof tmp) tmp[n++] = '0';
                for (size_t i = 0; i < n; ++i) text.push_back(tmp[n - 1 - i]);
                if (alternate && base == 16 && raw != 0) prefix = type == 'X' ? "0X" : "0x";
                break;
            }
            default:
                // Not a conversion: the character itself, '%' among them.
                text.assign(1, type);
                break;
        }

        size_t length = prefix.size() + text.size();
        // The comparison comes first because the sizes are unsigned and a plain subtraction would
        // wrap. Text longer than the width is not cut.
        size_t pad = width > length ? width - length : 0;
        if (left) {
            out.Put(prefix.data(), prefix.size());
            out.Put(text.data(), text.size());
            out.Pad(' ', pad);
        } else if (zero && numeric) {
            // The sign goes before the zeros: %06d of -42 has length 3 and pad 3, giving "-00042".
            // The '-' flag is tested earlier and so overrides '0', and strings are padded with
            // spaces even when '0' is given.
            out.Put(prefix.data(), prefix.size());
            out.Pad('0', pad);
            out.Put(text.data(), text.size());
        } else {
            out.Pad(' ', pad);
            out.Put(prefix.data(), prefix.size());
            out.Put(text.data(), text.size());
        }
    }
    va_end(args);
    return out.Finish();
}
