// The memory and string functions the game calls and the compiler emits for
// copies and clears of structures. Compiled freestanding, so that the loops
// below are not turned back into calls of themselves.
#include <stddef.h>

extern "C" {

void *memcpy(void *to, const void *from, size_t size) {
    unsigned char *out = static_cast<unsigned char *>(to);
    const unsigned char *in = static_cast<const unsigned char *>(from);
    while (size-- != 0) *out++ = *in++;
    return to;
}

void *memmove(void *to, const void *from, size_t size) {
    unsigned char *out = static_cast<unsigned char *>(to);
    const unsigned char *in = static_cast<const unsigned char *>(from);
    if (out <= in) {
        while (size-- != 0) *out++ = *in++;
    } else {
        // The areas may overlap with the target above: copy from the end.
        while (size-- != 0) out[size] = in[size];
    }
    return to;
}

void *memset(void *to, int value, size_t size) {
    unsigned char *out = static_cast<unsigned char *>(to);
    while (size-- != 0) *out++ = static_cast<unsigned char>(value);
    return to;
}

int memcmp(const void *left, const void *right, size_t size) {
    const unsigned char *a = static_cast<const unsigned char *>(left);
    const unsigned char *b = static_cast<const unsigned char *>(right);
    for (; size != 0; --size, ++a, ++b) {
        if (*a != *b) return *a < *b ? -1 : 1;
    }
    return 0;
}

size_t strlen(const char *text) {
    size_t length = 0;
    while (text[length] != '\0') ++length;
    return length;
}

}  // extern "C"
