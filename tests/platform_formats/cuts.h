// Damaged copies of a good image, for the readers' bad-input tests. Each
// copy lives in a heap block of exactly its length, so AddressSanitizer
// catches any read past its end.
#ifndef TUMBRAVU_TESTS_PLATFORM_FORMATS_CUTS_H
#define TUMBRAVU_TESTS_PLATFORM_FORMATS_CUTS_H

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace cuts {

// Calls f(data, length) for prefixes of the image: every length up to 256,
// then every `step`th, and the whole less one.
template <typename F>
void ForEachPrefix(const uint8_t *image, size_t size, size_t step, F f) {
    for (size_t n = 0; n < size; n = n < 256 ? n + 1 : n + step) {
        std::unique_ptr<uint8_t[]> copy(new uint8_t[n == 0 ? 1 : n]);
        std::memcpy(copy.get(), image, n);
        f(static_cast<const uint8_t *>(copy.get()), n);
    }
    if (size > 0) {
        std::unique_ptr<uint8_t[]> copy(new uint8_t[size - 1 == 0 ? 1 : size - 1]);
        std::memcpy(copy.get(), image, size - 1);
        f(static_cast<const uint8_t *>(copy.get()), size - 1);
    }
}

// Calls f(data, length) for copies with one 32-bit word of the first
// `span` bytes overwritten by each of a few troublesome values.
template <typename F>
void ForEachCorruption(const uint8_t *image, size_t size, size_t span, F f) {
    const uint32_t values[] = {0, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0xFFFF, 0x10000};
    std::vector<uint8_t> copy(image, image + size);
    for (size_t at = 0; at + 4 <= size && at < span; at += 2) {
        for (uint32_t v : values) {
            std::memcpy(copy.data() + at, &v, 4);
            f(static_cast<const uint8_t *>(copy.data()), copy.size());
        }
        std::memcpy(copy.data() + at, image + at, 4);
    }
}

// True when [p, p + n) lies within [base, base + size).
inline bool Within(const uint8_t *p, size_t n, const uint8_t *base, size_t size) {
    return p >= base && p <= base + size && n <= static_cast<size_t>(base + size - p);
}

}  // namespace cuts

#endif
