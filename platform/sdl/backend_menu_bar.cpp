// The menu bar and its open popup, drawn into the main window's frame.
#include "platform/sdl/classic_look.h"
#include "platform/sdl/sdl_backend.h"

namespace sdlplat {

void SdlBackend::DrawMenuBar(SDL_Surface *s) {
    int barH = BarHeight();
    if (barH == 0) return;
    Fill(s, 0, 0, s->w, barH, kFace);
    for (int i = 0; i < layout_.BarCount(); ++i) {
        Rect r = layout_.BarItem(i);
        // The index alone lights nothing: while the tracker is idle every label keeps the plain
        // colours, whatever barIndex holds.
        bool lit = tracker_.mode() != MenuTracker::Idle && tracker_.barIndex() == i;
        if (lit) Fill(s, r.x, r.y, r.w, r.h, kHighlight);
        int ty = r.y + (r.h - font_.Height()) / 2;
        DrawLabel(font_, s, r.x + layout_.Metrics().barPadding, ty, layout_.BarLabel(i),
                  lit ? kHighlightText : kText);
    }
}

void SdlBackend::DrawPopup(SDL_Surface *s, int popup) {
    // An index outside the bar, negative ones included, draws nothing, so the layout is never
    // asked for it.
    if (popup < 0 || popup >= layout_.BarCount()) return;
    Rect p = layout_.Popup(popup);
    Fill(s, p.x, p.y, p.w, p.h, kFace);
    Frame(s, p, kFace, kDark, kLight, kShadow);
    const MenuMetrics &m = layout_.Metrics();
    for (int i = 0; i < layout_.ItemCount(popup); ++i) {
        Rect r = layout_.ItemRect(popup, i);
        const plat::MenuNode &node = layout_.Item(popup, i);
        if (node.separator) {
            // Two one-pixel rows, kShadow above kLight, form the groove: an item at y 20 with
            // height 8 gets them at 23 and 24. A separator never reaches the highlight below.
            int mid = r.y + r.h / 2 - 1;
            Fill(s, r.x + 1, mid, r.w - 2, 1, kShadow);
            Fill(s, r.x + 1, mid + 1, r.w - 2, 1, kLight);
            continue;
        }
        bool lit = tracker_.itemIndex() == i;
        uint32_t ink = lit ? kHighlightText : kText;
        if (lit) Fill(s, r.x, r.y, r.w, r.h, kHighlight);
        // Centres a 7-pixel mark in the column before the label: a checkColumn of 17 puts it 5
        // pixels in. It follows the highlight fill, which would cover it.
        if (node.checked) CheckMark(s, r.x + (m.checkColumn - 7) / 2, r.y + (r.h - 7) / 2, ink);
        int ty = r.y + (r.h - font_.Height()) / 2;
        DrawLabel(font_, s, r.x + m.checkColumn, ty, layout_.ItemLabel(popup, i), ink);
    }
}

}  // namespace sdlplat
