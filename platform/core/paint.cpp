// Invalidation and the paint cycle. Requests made before a paint are served
// by that one paint, with their erase flags or-ed; what is drawn into the
// window reaches the backend at EndPaint and before every Sleep.
#include <algorithm>

#include "platform/core/core.h"

namespace plat {

void FillSurface(Window *w, uint32_t colour) {
    if (w->surface.empty()) return;
    std::fill(w->surface.begin(), w->surface.end(), colour);
    w->dirty = true;
    w->drawn.Add(0, 0, w->clientWidth, w->clientHeight);
    if (w->inPaint) w->drewThisPaint = true;
}

void PresentIfDirty(Window *w) {
    if (!w || !w->dirty) return;
    w->dirty = false;
    Span drawn = w->drawn;
    w->drawn = Span();
    Backend *backend = CurrentBackend();
    if (!backend || w->handle != State().mainWindow) return;
    Surface surface;
    surface.width = w->clientWidth;
    surface.height = w->clientHeight;
    surface.pixels = w->surface.data();
    if (!drawn.empty()) {
        surface.changedX = drawn.left;
        surface.changedY = drawn.top;
        surface.changedWidth = drawn.right - drawn.left;
        surface.changedHeight = drawn.bottom - drawn.top;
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
