// Arbitrary bytes for the platform core's format readers. The first byte
// picks the reader, the rest is its input, in a heap block of exactly that
// length so that the sanitizers catch any read past its end. Beyond not
// crashing, each reader must keep the promises its callers build on.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/fmt_dib.h"
#include "platform/core/formats.h"
#include "tests/fuzz/check.h"

namespace {

enum Reader : uint8_t {
    kResImage,
    kDib,
    kIcon,
    kDialog,
    kMenu,
    kWave,
    kCp932Text,
    kUtf8Text,
    kReaders
};

bool Within(const uint8_t *p, size_t n, const uint8_t *base, size_t size) {
    return p >= base && p <= base + size && n <= static_cast<size_t>(base + size - p);
}

// Whether `text` is well-formed UTF-8 (shortest forms, no surrogates).
bool IsUtf8(const std::string &text) {
    size_t i = 0;
    while (i < text.size()) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        size_t n;
        uint32_t c;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            n = 2, c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 3, c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 4, c = b & 0x07;
        } else {
            return false;
        }
        if (text.size() - i < n) return false;
        for (size_t k = 1; k < n; ++k) {
            unsigned char t = static_cast<unsigned char>(text[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            c = (c << 6) | (t & 0x3F);
        }
        if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF))) return false;
        if (c >= 0xD800 && c <= 0xDFFF) return false;
        i += n;
    }
    return true;
}

bool HasReplacement(const std::string &utf8) {
    return utf8.find("\xEF\xBF\xBD") != std::string::npos;
}

bool IsLead(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The character boundaries of code page 932 text, found from its start.
std::vector<bool> Boundaries(const char *text, size_t length) {
    std::vector<bool> at(length + 1, false);
    size_t pos = 0;
    while (pos < length) {
        at[pos] = true;
        pos += IsLead(static_cast<unsigned char>(text[pos])) && pos + 1 < length ? 2 : 1;
    }
    at[length] = true;
    return at;
}

// Text made from CP932 or UTF-16 is whole characters: read back, nothing in
// it is refused.
void CheckCp932Output(const std::string &cp932) {
    CHECK(plat::Cp932Fit(cp932.data(), cp932.size(), cp932.size()) == cp932.size());
    CHECK(!HasReplacement(plat::Cp932ToUtf8(cp932.data(), cp932.size())));
}

void FuzzDib(const uint8_t *data, size_t size) {
    plat::Pixels pixels;
    if (!plat::DecodeDib(data, size, &pixels)) return;
    CHECK(pixels.width > 0 && pixels.height > 0);
    CHECK(pixels.rgb.size() == static_cast<size_t>(pixels.width) * pixels.height);
    for (uint32_t p : pixels.rgb) CHECK(p <= 0xFFFFFF);
}

void FuzzIcon(const uint8_t *data, size_t size) {
    plat::Pixels pixels;
    if (!plat::DecodeIconDib(data, size, &pixels)) return;
    CHECK(pixels.width > 0 && pixels.height > 0);
    CHECK(pixels.rgb.size() == static_cast<size_t>(pixels.width) * pixels.height);
}

void FuzzDialog(const uint8_t *data, size_t size) {
    plat::DialogTemplate dialog;
    if (!plat::ParseDialogTemplate(data, size, &dialog)) return;
    // Every item the header counts, no more and no fewer.
    CHECK(size >= 10);
    CHECK(dialog.items.size() == static_cast<size_t>(data[8] | (data[9] << 8)));
    for (const plat::DialogItemTemplate &item : dialog.items) {
        CHECK(!item.className.empty());
        CheckCp932Output(item.text);
    }
    CheckCp932Output(dialog.caption);
    CheckCp932Output(dialog.font);
}

size_t CountItems(const std::vector<plat::MenuItemTemplate> &items, int depth) {
    CHECK(depth <= 64);
    size_t n = items.size();
    for (const plat::MenuItemTemplate &item : items) {
        CheckCp932Output(item.text);
        n += CountItems(item.children, depth + 1);
    }
    return n;
}

void FuzzMenu(const uint8_t *data, size_t size) {
    std::vector<plat::MenuItemTemplate> bar;
    if (!plat::ParseMenuTemplate(data, size, &bar)) {
        CHECK(bar.empty());
        return;
    }
    // Each item takes at least a flags word and a terminator.
    CHECK(CountItems(bar, 0) * 4 <= size);
}

void FuzzWave(const uint8_t *data, size_t size) {
    plat::WaveImage wave;
    if (!plat::ParseWave(data, size, &wave)) return;
    CHECK(wave.channels != 0 && wave.sampleRate != 0 && wave.bitsPerSample != 0);
    CHECK(wave.imageBytes <= size);
    CHECK(Within(wave.samples, wave.sampleBytes, data, wave.imageBytes));
}

void FuzzResImage(const uint8_t *data, size_t size) {
    std::vector<plat::ResEntry> entries;
    if (!plat::ParseResImage(data, size, &entries)) return;
    for (const plat::ResEntry &e : entries) {
        CHECK(Within(e.data, e.size, data, size));
        if (!e.type.isId) continue;
        // Each entry to the reader its type calls for, as the core does.
        switch (e.type.id) {
            case 2:  // RT_BITMAP
                FuzzDib(e.data, e.size);
                break;
            case 3:  // RT_ICON
                FuzzIcon(e.data, e.size);
                break;
            case 4:  // RT_MENU
                FuzzMenu(e.data, e.size);
                break;
            case 5:  // RT_DIALOG
                FuzzDialog(e.data, e.size);
                break;
            default:
                FuzzWave(e.data, e.size);
                break;
        }
    }
}

void FuzzCp932Text(const uint8_t *data, size_t size) {
    const char *text = reinterpret_cast<const char *>(data);
    std::string utf8 = plat::Cp932ToUtf8(text, size);
    CHECK(IsUtf8(utf8));
    CHECK(size == 0 || !utf8.empty());

    // The longest prefix of whole characters within a limit taken from the
    // first byte, and within the whole.
    std::vector<bool> boundary = Boundaries(text, size);
    size_t limits[] = {size, size == 0 ? 0 : data[0] % (size + 1), size / 2, size + 3};
    for (size_t limit : limits) {
        size_t fit = plat::Cp932Fit(text, size, limit);
        CHECK(fit <= size && fit <= limit);
        CHECK(boundary[fit]);
        for (size_t next = fit + 1; next <= size && next <= limit; ++next) CHECK(!boundary[next]);
    }
}

void FuzzUtf8Text(const uint8_t *data, size_t size) {
    std::string utf8(reinterpret_cast<const char *>(data), size);
    std::string cp932 = plat::Utf8ToCp932(utf8);
    CheckCp932Output(cp932);
    std::vector<uint16_t> units(size / 2);
    for (size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<uint16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    CheckCp932Output(plat::Utf16ToCp932(units.data(), units.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    uint8_t reader = data[0] % kReaders;
    size_t n = size - 1;
    // Exactly the input's bytes, so that one more is out of bounds.
    std::vector<uint8_t> copy(data + 1, data + size);
    const uint8_t *input = n == 0 ? nullptr : copy.data();
    switch (reader) {
        case kResImage:
            FuzzResImage(input, n);
            break;
        case kDib:
            FuzzDib(input, n);
            break;
        case kIcon:
            FuzzIcon(input, n);
            break;
        case kDialog:
            FuzzDialog(input, n);
            break;
        case kMenu:
            FuzzMenu(input, n);
            break;
        case kWave:
            FuzzWave(input, n);
            break;
        case kCp932Text:
            FuzzCp932Text(n == 0 ? reinterpret_cast<const uint8_t *>("") : input, n);
            break;
        default:
            FuzzUtf8Text(n == 0 ? reinterpret_cast<const uint8_t *>("") : input, n);
            break;
    }
    return 0;
}
