// The menu bar under the caption and its popups, in the classic look.
#include <algorithm>

#include "platform/web/web_backend.h"
#include "platform/web/web_look.h"
#include "platform/widgets/look.h"

namespace webplat {

using namespace widgets;

// The underline is found by measuring text: the part before the mnemonic gives its start, the
// mnemonic itself its length. Both cuts are in bytes, so a character of several bytes must be
// covered whole by mnemonicBytes. A negative mnemonicByte means no underline.
void WebBackend::DrawLabel(int x, int y, const Label &label, uint32_t rgb) {
    PageText(x, y, label.text, rgb);
    if (label.mnemonicByte >= 0) {
        int from = x + PageMeasure(label.text.substr(0, label.mnemonicByte));
        int w = PageMeasure(label.text.substr(label.mnemonicByte, label.mnemonicBytes));
        PageFill(from, y + PageFontAscent() + 1, std::max(1, w), 1, rgb);
    }
}

// The layout counts from the bar's own top left corner, the same origin HandleMainMouse uses for
// its hits, so each rectangle is shifted past the frame and caption here.
void WebBackend::DrawMenuBar() {
    int barH = BarHeight();
    if (barH == 0) return;
    int ox = kBorder, oy = kBorder + kCaption;
    PageFill(ox, oy, clientW_, barH, kFace);
    for (int i = 0; i < layout_.BarCount(); ++i) {
        Rect r = layout_.BarItem(i);
        bool lit = tracker_.mode() != MenuTracker::Idle && tracker_.barIndex() == i;
        if (lit) PageFill(ox + r.x, oy + r.y, r.w, r.h, kHighlight);
        int ty = oy + r.y + (r.h - PageFontHeight()) / 2;
        DrawLabel(ox + r.x + layout_.Metrics().barPadding, ty, layout_.BarLabel(i),
                  lit ? kHighlightText : kText);
    }
}

// Drawn in window coordinates even on the layer: DrawOverlay has already placed the layer over
// this same rectangle.
void WebBackend::DrawPopup(int popup) {
    if (popup < 0 || popup >= layout_.BarCount()) return;
    int ox = kBorder, oy = kBorder + kCaption;
    Rect p = layout_.Popup(popup);
    p.x += ox;
    p.y += oy;
    PageFill(p.x, p.y, p.w, p.h, kFace);
    Frame(p, kFace, kDark, kLight, kShadow);
    const widgets::MenuMetrics &m = layout_.Metrics();
    for (int i = 0; i < layout_.ItemCount(popup); ++i) {
        Rect r = layout_.ItemRect(popup, i);
        r.x += ox;
        r.y += oy;
        const plat::MenuNode &node = layout_.Item(popup, i);
        if (node.separator) {
            // Two rows around the middle make an etched line: in a separator 8 high, row 3 is dark
            // and row 4 light.
            int mid = r.y + r.h / 2 - 1;
            PageFill(r.x + 1, mid, r.w - 2, 1, kShadow);
            PageFill(r.x + 1, mid + 1, r.w - 2, 1, kLight);
            continue;
        }
        bool lit = tracker_.itemIndex() == i;
        uint32_t ink = lit ? kHighlightText : kText;
        // The highlight goes down before the check mark and label, which it would otherwise cover.
        if (lit) PageFill(r.x, r.y, r.w, r.h, kHighlight);
        if (node.checked)
            Glyph(kCheckMarkRows, kCheckMarkSize, r.x + (m.checkColumn - 7) / 2,
                  r.y + (r.h - 7) / 2, ink);
        int ty = r.y + (r.h - PageFontHeight()) / 2;
        // The label starts after the check column whether or not the item is checked, so all
        // labels line up.
        DrawLabel(r.x + m.checkColumn, ty, layout_.ItemLabel(popup, i), ink);
    }
}

}  // namespace webplat
