/*
 * Builds the fixed parts of a window's look out of solid page fills, bevels as one-pixel strips
 * and pictures as one-pixel squares. Later fills cover earlier ones, so the order of the calls
 * decides what stays visible. CloseBox alone fixes where the cross goes, and DrawCloseBox starts
 * from it.
 */
#include "platform/web/web_look.h"

#include "platform/web/page.h"
#include "platform/widgets/look.h"

namespace webplat {

using widgets::Rect;

void Frame(const Rect &r, uint32_t outerTL, uint32_t outerBR, uint32_t innerTL, uint32_t innerBR) {
    PageFill(r.x, r.y, r.w, 1, outerTL);
    PageFill(r.x, r.y, 1, r.h, outerTL);
    // Drawn after the top and left strips, so the shared top-right and bottom-left corner pixels
    // take the bottom-right colour.
    PageFill(r.x, r.y + r.h - 1, r.w, 1, outerBR);
    PageFill(r.x + r.w - 1, r.y, 1, r.h, outerBR);
    PageFill(r.x + 1, r.y + 1, r.w - 2, 1, innerTL);
    PageFill(r.x + 1, r.y + 1, 1, r.h - 2, innerTL);
    PageFill(r.x + 1, r.y + r.h - 2, r.w - 2, 1, innerBR);
    PageFill(r.x + r.w - 2, r.y + 1, 1, r.h - 2, innerBR);
}

void Glyph(const char *const *rows, int count, int x, int y, uint32_t rgb) {
    for (int row = 0; row < count; ++row)
        for (int col = 0; rows[row][col]; ++col)
            if (rows[row][col] == '#') PageFill(x + col, y + row, 1, 1, rgb);
}

namespace {

const char *const kCloseRows[7] = {"##....##", ".##..##.", "..####..", "...##...",
                                   "..####..", ".##..##.", "##....##"};

}  // namespace

Rect CloseBox(const Rect &outer) {
    // For an outer x of 0 and width of 200 the box starts at 179 and ends before 195, two pixels
    // short of the border.
    return Rect{outer.x + outer.w - kBorder - 2 - 16, outer.y + kBorder + 2, 16, 14};
}

void DrawCloseBox(const Rect &outer) {
    Rect close = CloseBox(outer);
    PageFill(close.x, close.y, close.w, close.h, widgets::kFace);
    Frame(close, widgets::kLight, widgets::kDark, widgets::kFace, widgets::kShadow);
    Glyph(kCloseRows, 7, close.x + 4, close.y + 3, widgets::kText);
}

widgets::MeasureFn Measure() {
    return [](const std::string &s) { return PageMeasure(s); };
}

}  // namespace webplat
