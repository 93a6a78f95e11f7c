// Invalidation and the paint cycle. Requests made before a paint are served
// by that one paint, with their erase flags or-ed; what is drawn into the
// window reaches the backend at EndPaint and before every Sleep.
#include <algorithm>

#include "platform/core/core.h"

namespace plat {

namespace {

// What may differ from what the last present showed. Where the copies since
// then pair, in order, with those of the last present that drew, and a pair
// is the same copy of the same pixels, the last copy onto each point is the
// same and so is the point: only the rectangles of pairs that differ count.
// Copies in another number tell nothing but where they went.
Span ChangedPart(const Window &w) {
    if (w.allChanged) return {0, 0, w.clientWidth, w.clientHeight};
    if (w.drawCount == w.shownCount) return w.differing;
    Span drawn;
    for (size_t i = 0; i < w.drawCount && i < w.drawings.size(); ++i) drawn.Add(w.drawings[i].to);
    return drawn;
}

}  // namespace

uint64_t ContentStamp() {
    static uint64_t last = 0;
    return ++last;
}

void FillSurface(Window *w, uint32_t colour) {
    if (w->surface.empty()) return;
    std::fill(w->surface.begin(), w->surface.end(), colour);
    if (!w->tracksDrawings) {
        MarkDrawn(w);
        return;
    }
    Drawing fill;
    fill.to = {0, 0, w->clientWidth, w->clientHeight};
    fill.sourceX = static_cast<int>(colour);
    NoteRewritten(w, fill.to);
    NoteDrawing(w, fill);
}

void PresentIfDirty(Window *w) {
    if (!w || !w->dirty) return;
    w->dirty = false;
    Span changed = ChangedPart(*w);
    // A present that showed nothing new leaves the copies to compare with.
    if (w->drawCount > 0 || w->allChanged) {
        w->drawings.resize(std::min(w->drawCount, w->drawings.size()));
        // Past the copies kept, the next present can pair with none.
        w->shownCount = w->drawCount > kMaxDrawings ? kMaxDrawings + 1 : w->drawCount;
        if (w->tracksDrawings) MarkIntactCopies(w, w->drawCount <= kMaxDrawings);
    }
    w->drawCount = 0;
    w->differing = Span();
    w->allChanged = false;
    Backend *backend = CurrentBackend();
    if (!backend || w->handle != State().mainWindow) return;
    Surface surface;
    surface.width = w->clientWidth;
    surface.height = w->clientHeight;
    surface.pixels = w->surface.data();
    if (!changed.empty()) {
        surface.changedX = changed.left;
        surface.changedY = changed.top;
        surface.changedWidth = changed.right - changed.left;
        surface.changedHeight = changed.bottom - changed.top;
    }
    backend->Present(surface);
}

bool MainClientArea(Surface *out) {
    Window *w = LookupWindow(State().mainWindow);
    if (!w || w->surface.empty()) return false;
    *out = Surface();
    out->width = out->changedWidth = w->clientWidth;
    out->height = out->changedHeight = w->clientHeight;
    out->pixels = w->surface.data();
    return true;
}

bool PaintPending(HWND *which) {
    Core &core = State();
    for (HWND hwnd : core.windowOrder) {
        Window *w = LookupWindow(hwnd);
        if (w && w->visible && w->invalid && w->dc) {
            *which = hwnd;
            return true;
        }
    }
    return false;
}

void DispatchPaint(HWND hwnd) {
    SendMessageA(hwnd, WM_PAINT, 0, 0);
}

}  // namespace plat

using namespace plat;

extern "C" {

BOOL WINAPI InvalidateRect(HWND hwnd, const RECT *rect, BOOL erase) {
    // The whole client area is repainted whatever the rectangle.
    (void)rect;
    JournalCall("InvalidateRect", {erase ? 1 : 0});
    Window *w = LookupWindow(hwnd);
    if (!w) return FALSE;
    w->invalid = true;
    w->erase = w->erase || erase;
    return TRUE;
}

HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    Window *w = LookupWindow(hwnd);
    if (!w || !ps) return nullptr;
    bool erase = w->erase;
    JournalCall("BeginPaint", {erase ? 1 : 0});
    *ps = PAINTSTRUCT{};
    w->invalid = false;
    w->erase = false;
    w->inPaint = true;
    w->blitsThisPaint = 0;
    w->drewThisPaint = false;
    ps->hdc = w->dc;
    ps->rcPaint.right = w->clientWidth;
    ps->rcPaint.bottom = w->clientHeight;
    if (erase) {
        // WM_ERASEBKGND answers whether the background is now erased.
        LRESULT erased = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(w->dc), 0);
        ps->fErase = erased ? FALSE : TRUE;
    }
    w = LookupWindow(hwnd);
    return w ? w->dc : nullptr;
}

BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT *ps) {
    (void)ps;
    Window *w = LookupWindow(hwnd);
    if (!w) return FALSE;
    JournalCall("EndPaint", {w->blitsThisPaint});
    w->inPaint = false;
    // A paint that drew shows its end result, even when a Sleep inside it
    // has already shown the same pixels.
    if (w->drewThisPaint) w->dirty = true;
    w->drewThisPaint = false;
    PresentIfDirty(w);
    return TRUE;
}

}  // extern "C"
