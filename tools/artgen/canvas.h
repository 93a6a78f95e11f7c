// An indexed-colour picture and the small set of shapes the art is drawn
// with. Everything is integer arithmetic so the output is the same on every
// machine.
#ifndef TUMBRAVU_ARTGEN_CANVAS_H
#define TUMBRAVU_ARTGEN_CANVAS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

// Colours are 0x00RRGGBB.
struct Palette {
    std::vector<uint32_t> rgb;
    // Index of a colour, appended when it is new.
    uint8_t Index(uint32_t colour);
};

struct Canvas {
    int width;
    int height;
    std::vector<uint8_t> pixels;  // rows from the top

    Canvas(int w, int h, uint8_t fill) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    void Set(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * width + x] = c;
    }
    uint8_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
    // Fills the rectangle [x0, x1) x [y0, y1).
    void Fill(int x0, int y0, int x1, int y1, uint8_t c);
    // Draws rows of text art: '#' pixels get colour c, others are left alone.
    void Art(int x, int y, const char *const *rows, int count, uint8_t c);
};

// A shape mask of the same size as a canvas region, so letters can be
// built from parts and then outlined or coloured as a whole.
struct Mask {
    int width;
    int height;
    std::vector<uint8_t> on;

    Mask(int w, int h) : width(w), height(h), on(size_t(w) * h, 0) {}
    bool Get(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && on[size_t(y) * width + x];
    }
    void Put(int x, int y, bool v = true) {
        if (x >= 0 && y >= 0 && x < width && y < height) on[size_t(y) * width + x] = v;
    }
    void Rect(int x0, int y0, int x1, int y1, bool v = true);
    // Pixels whose centres lie inside the ellipse with centre (cx2/2, cy2/2)
    // and semi-axes (ax2/2, ay2/2): all in half-pixel units.
    void Ellipse(int cx2, int cy2, int ax2, int ay2, bool v = true);
    // Paints the set pixels into the canvas at (x, y).
    void Paint(Canvas &canvas, int x, int y, uint8_t c) const;
};

}  // namespace artgen

#endif
