// The controls of a modal window: push buttons, static text and the edit
// control, drawn in the classic look.
#include "platform/sdl/classic_look.h"
#include "platform/sdl/sdl_backend.h"

namespace sdlplat {

void SdlBackend::DrawButton(SDL_Surface *s, const plat::ModalControl &c, bool pushed) {
    Rect r{c.x, c.y, c.width, c.height};
    Fill(s, r.x, r.y, r.w, r.h, kFace);
    if (c.defaultButton) {
        // The default button's extra black ring.
        Frame(s, r, kDark, kDark, kFace, kFace);
        r = Rect{r.x + 1, r.y + 1, r.w - 2, r.h - 2};
    }
    if (pushed)
        Frame(s, r, kShadow, kShadow, kFace, kFace);
    else
        Frame(s, r, kLight, kDark, kFace, kShadow);
    // Everything from here on is placed by r, which the default ring has already shrunk by one
    // pixel a side, so the frame, the text and the focus dots all move in together.
    Label label = ParseLabel(c.textUtf8);
    int tw = font_.Width(label.text);
    // A pushed label shifts one pixel right and down. For r.w 75 and text 31 wide, tx is r.x + 22,
    // or r.x + 23 when pushed. Text wider than the button gives a negative offset, and the clip
    // below cuts it at both ends.
    int tx = r.x + (r.w - tw) / 2 + (pushed ? 1 : 0);
    int ty = r.y + (r.h - font_.Height()) / 2 + (pushed ? 1 : 0);
    SDL_Rect clip = {r.x + 2, r.y + 2, r.w - 4, r.h - 4};
    SDL_SetClipRect(s, &clip);
    DrawLabel(font_, s, tx, ty, label, kText);
    // The clip belongs to the surface, so it must be lifted, or the controls drawn next would be
    // cut to this button.
    SDL_SetClipRect(s, nullptr);
    if (c.focused) DottedRect(s, Rect{r.x + 3, r.y + 3, r.w - 6, r.h - 6}, kDark);
}

void SdlBackend::DrawStatic(SDL_Surface *s, const plat::ModalControl &c) {
    SDL_Rect clip = {c.x, c.y, c.width, c.height};
    SDL_SetClipRect(s, &clip);
    int y = c.y;
    // Lines that run past the control's height are still drawn, but the clip keeps them off
    // whatever lies below.
    for (const std::string &line : WrapText(c.textUtf8, c.width, measure_)) {
        font_.Draw(s, c.x, y, line, kText);
        y += font_.Height();
    }
    SDL_SetClipRect(s, nullptr);
}

void SdlBackend::DrawEdit(SDL_Surface *s, const plat::ModalControl &c) {
    // modal_ is used without a test, so a modal must be open when an edit control is drawn.
    Modal &m = *modal_;
    Rect r{c.x, c.y, c.width, c.height};
    Fill(s, r.x, r.y, r.w, r.h, kWindow);
    Frame(s, r, kShadow, kLight, kDark, kFace);
    Rect inner{r.x + 2, r.y + 2, r.w - 4, r.h - 4};
    int innerW = r.w - 2 * widgets::kEditTextInset;
    bool focused = c.focused;
    // Only the focused control is given the modal's composition text. The old scroll goes in and
    // the one LayoutEdit settles on is stored back, so the next draw starts from it.
    EditView v = LayoutEdit(c.textUtf8, c.selStart, c.selEnd, focused ? m.composition : "",
                            m.compositionCursor, innerW, m.editScroll, measure_);
    m.editScroll = v.scroll;
    // The v offsets count from the start of the whole text, not from its visible part. Taking the
    // scroll off here once lets text, selection, underline and caret share ox.
    int ox = r.x + widgets::kEditTextInset - v.scroll;
    int ty = inner.y + (inner.h - font_.Height()) / 2;
    SDL_Rect clip = {inner.x, inner.y, inner.w, inner.h};
    SDL_SetClipRect(s, &clip);
    font_.Draw(s, ox, ty, v.shown, kText);
    if (focused && v.selToX > v.selFromX) {
        // The selection: highlight, and the same text again in its colour.
        SDL_Rect sel = {ox + v.selFromX, ty, v.selToX - v.selFromX, font_.Height()};
        SDL_Rect both;
        // A selection scrolled out of view has no overlap and draws nothing. Otherwise the clip
        // narrows to the overlap, so the second drawing recolours just the selected pixels, and is
        // then widened again for the underline and the caret.
        if (SDL_IntersectRect(&sel, &clip, &both)) {
            Fill(s, both.x, both.y, both.w, both.h, kHighlight);
            SDL_SetClipRect(s, &both);
            font_.Draw(s, ox, ty, v.shown, kHighlightText);
            SDL_SetClipRect(s, &clip);
        }
    }
    if (v.compToX > v.compFromX)
        Fill(s, ox + v.compFromX, ty + font_.Ascent() + 2, v.compToX - v.compFromX, 1, kText);
    if (focused && m.caretOn) Fill(s, ox + v.caretX, ty, 1, font_.Height(), kText);
    SDL_SetClipRect(s, nullptr);
}

}  // namespace sdlplat
