// A modal window drawn in the classic look: its frame and caption, the
// box's text, and its buttons, labels and edit control.
#include "platform/web/web_backend.h"
#include "platform/web/web_look.h"
#include "platform/widgets/look.h"

namespace webplat {

using namespace widgets;

// Needs an open modal that PlaceModal has just positioned, as DrawOverlay does; the frame, text
// and controls are all placed from m.x and m.y, the client area's corner. The fill comes first and
// wipes the previous drawing.
void WebBackend::DrawModal() {
    Modal &m = *modal_;
    Rect outer = ModalFrame();
    PageFill(outer.x, outer.y, outer.w, outer.h, kFace);
    DrawWindowFrame(outer, m.view.captionUtf8, true);
    int y = m.y + m.box.textY;
    for (const std::string &line : m.box.lines) {
        PageText(m.x + m.box.textX, y, line, kText);
        y += m.box.lineHeight;
    }
    // The index matters as well as the control: HandleModalMouse records a press by its place in
    // this same list.
    for (size_t i = 0; i < m.controls.size(); ++i) {
        const plat::ModalControl &c = m.controls[i];
        if (IsClass(c, "Button"))
            DrawButton(c, m.press.LooksPressed(static_cast<int>(i)));
        else if (IsClass(c, "Edit"))
            DrawEdit(c);
        else
            DrawStatic(c);
    }
}

void WebBackend::DrawButton(const plat::ModalControl &c, bool pushed) {
    Rect r{modal_->x + c.x, modal_->y + c.y, c.width, c.height};
    PageFill(r.x, r.y, r.w, r.h, kFace);
    if (c.defaultButton) {
        // The default button's extra black ring.
        Frame(r, kDark, kDark, kFace, kFace);
        // The ring takes one pixel on each side, and the bevel, label and focus rectangle then
        // follow the smaller button: 75 by 23 becomes 73 by 21.
        r = Rect{r.x + 1, r.y + 1, r.w - 2, r.h - 2};
    }
    if (pushed)
        Frame(r, kShadow, kShadow, kFace, kFace);
    else
        Frame(r, kLight, kDark, kFace, kShadow);
    Label label = widgets::ParseLabel(c.textUtf8);
    // A pushed button's label moves one pixel right and down with the face.
    int tx = r.x + (r.w - PageMeasure(label.text)) / 2 + (pushed ? 1 : 0);
    int ty = r.y + (r.h - PageFontHeight()) / 2 + (pushed ? 1 : 0);
    PageClip(r.x + 2, r.y + 2, r.w - 4, r.h - 4);
    DrawLabel(tx, ty, label, kText);
    PageUnclip();
    if (c.focused) {
        // The focus rectangle: every other pixel.
        Rect f{r.x + 3, r.y + 3, r.w - 6, r.h - 6};
        // Steps of two leave the gaps: a width of 67 gets dots at 0, 2 and so on to 66, so both
        // corners are marked.
        for (int x = f.x; x < f.x + f.w; x += 2) {
            PageFill(x, f.y, 1, 1, kDark);
            PageFill(x, f.y + f.h - 1, 1, 1, kDark);
        }
        for (int y = f.y; y < f.y + f.h; y += 2) {
            PageFill(f.x, y, 1, 1, kDark);
            PageFill(f.x + f.w - 1, y, 1, 1, kDark);
        }
    }
}

// The text is wrapped to the control's width, and lines that run past its height are cut off by
// the clip.
void WebBackend::DrawStatic(const plat::ModalControl &c) {
    int x = modal_->x + c.x, y = modal_->y + c.y;
    PageClip(x, y, c.width, c.height);
    for (const std::string &line : widgets::WrapText(c.textUtf8, c.width, Measure())) {
        PageText(x, y, line, kText);
        y += PageFontHeight();
    }
    PageUnclip();
}

// Drawing also updates state: LayoutEdit takes the last scroll and returns the new one, kept in
// the modal for the next draw. Only the focused control is given the input method's unfinished
// text.
void WebBackend::DrawEdit(const plat::ModalControl &c) {
    Modal &m = *modal_;
    Rect r{m.x + c.x, m.y + c.y, c.width, c.height};
    PageFill(r.x, r.y, r.w, r.h, kWindow);
    Frame(r, kShadow, kLight, kDark, kFace);
    Rect inner{r.x + 2, r.y + 2, r.w - 4, r.h - 4};
    const int kMargin = 1;
    bool focused = c.focused;
    widgets::EditView v =
        widgets::LayoutEdit(c.textUtf8, c.selStart, c.selEnd, focused ? m.composition : "",
                            m.compositionCursor, inner.w - 2 * kMargin, m.editScroll, Measure());
    m.editScroll = v.scroll;
    // Scrolled text starts left of the field and the clip hides the excess: a scroll of 30 moves
    // it 30 pixels left. The selection, composition and caret offsets are all added to this same
    // origin.
    int ox = inner.x + kMargin - v.scroll;
    int ty = inner.y + (inner.h - PageFontHeight()) / 2;
    PageClip(inner.x, inner.y, inner.w, inner.h);
    PageText(ox, ty, v.shown, kText);
    if (focused && v.selToX > v.selFromX) {
        // The selection: highlight, and the same text again in its colour.
        PageFill(ox + v.selFromX, ty, v.selToX - v.selFromX, PageFontHeight(), kHighlight);
        // Redrawing the whole line from the same origin, clipped to the selection, puts the
        // letters exactly over the first ones, even where the selection's edge cuts through a
        // glyph.
        PageClip(ox + v.selFromX, ty, v.selToX - v.selFromX, PageFontHeight());
        PageText(ox, ty, v.shown, kHighlightText);
        PageUnclip();
    }
    if (v.compToX > v.compFromX)
        PageFill(ox + v.compFromX, ty + PageFontAscent() + 2, v.compToX - v.compFromX, 1, kText);
    // Drawn last so that the highlight cannot cover it; Wait flips caretOn and calls for a redraw.
    if (focused && m.caretOn) PageFill(ox + v.caretX, ty, 1, PageFontHeight(), kText);
    PageUnclip();
}

}  // namespace webplat
