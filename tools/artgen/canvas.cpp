/*
 * Clips rather than checks: every pixel written here passes through Set or Put, which ignore
 * points outside the picture, so shapes may overhang the edges.
 */
#include "tools/artgen/canvas.h"

#include <cstring>

namespace artgen {

// Entries are only appended, so indices given out earlier stay valid. They fit the byte only up to
// 256 colours.
uint8_t Palette::Index(uint32_t colour) {
    for (size_t i = 0; i < rgb.size(); ++i) {
        if (rgb[i] == colour) return uint8_t(i);
    }
    rgb.push_back(colour);
    return uint8_t(rgb.size() - 1);
}

void Canvas::Fill(int x0, int y0, int x1, int y1, uint8_t c) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) Set(x, y, c);
    }
}

void Canvas::Art(int x, int y, const char *const *rows, int count, uint8_t c) {
    for (int j = 0; j < count; ++j) {
        int n = int(std::strlen(rows[j]));
        for (int i = 0; i < n; ++i) {
            if (rows[j][i] == '#') Set(x + i, y + j, c);
        }
    }
}

void Mask::Rect(int x0, int y0, int x1, int y1, bool v) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) Put(x, y, v);
    }
}

// Doubled units keep pixel centres whole: with cx2 = ax2 = 10, pixel 0 has dx = -9 and 81 <= 100,
// so it is inside. The fourth-degree products need 64 bits.
void Mask::Ellipse(int cx2, int cy2, int ax2, int ay2, bool v) {
    const int64_t a2 = int64_t(ax2) * ax2;
    const int64_t b2 = int64_t(ay2) * ay2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int64_t dx = 2 * x + 1 - cx2;
            const int64_t dy = 2 * y + 1 - cy2;
            if (dx * dx * b2 + dy * dy * a2 <= a2 * b2) Put(x, y, v);
        }
    }
}

void Mask::Paint(Canvas &canvas, int x, int y, uint8_t c) const {
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            if (Get(i, j)) canvas.Set(x + i, y + j, c);
        }
    }
}

}  // namespace artgen
