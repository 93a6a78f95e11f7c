// GDI: memory device contexts, bitmaps loaded from resources, BitBlt.
// Every DC and bitmap is a handle into a table, so a wrong or stale handle
// is refused instead of followed.
#include <algorithm>
#include <cstring>

#include "platform/core/core.h"
#include "platform/core/formats.h"

namespace plat {

namespace {

const COLORREF kInvalidColour = 0xFFFFFFFF;  // CLR_INVALID

// A new entry of the bitmap table, under a handle no bitmap had before. Only
// the program's own bitmaps count as live; the stock one is no one's.
HBITMAP AddBitmap(int width, int height, std::vector<uint32_t> pixels, bool stock) {
    Core &core = State();
    uintptr_t handle = kBitmapBase + core.nextBitmap++;
    Bitmap &bitmap = core.bitmaps[handle];
    bitmap.width = width;
    bitmap.height = height;
    bitmap.pixels = std::move(pixels);
    bitmap.stock = stock;
    if (!stock) ++core.liveBitmaps;
    return reinterpret_cast<HBITMAP>(handle);
}

HBITMAP StockBitmap() {
    // What a fresh memory DC holds: one black pixel.
    Core &core = State();
    if (!core.stockBitmap) core.stockBitmap = AddBitmap(1, 1, {0x000000}, true);
    return core.stockBitmap;
}

// The pixels a DC draws on: a window's client area or the selected bitmap.
struct Target {
    uint32_t *pixels = nullptr;
    int width = 0;
    int height = 0;
    Window *window = nullptr;
};

bool LookUpTarget(HDC dc, Target *out) {
    DeviceContext *context = FindDc(dc);
    if (!context) return false;
    if (context->window) {
        Window *w = LookupWindow(context->window);
        if (!w) return false;
        out->pixels = w->surface.data();
        out->width = w->clientWidth;
        out->height = w->clientHeight;
        out->window = w;
        return true;
    }
    Bitmap *bitmap = FindBitmap(context->bitmap);
    if (!bitmap) return false;
    out->pixels = bitmap->pixels.data();
    out->width = bitmap->width;
    out->height = bitmap->height;
    return true;
}

// A paint makes hundreds of copies between the same two DCs: remember the
// last targets until anything about DCs, bitmaps or surfaces changes.
uint64_t gGdiGeneration = 1;

struct RememberedTarget {
    HDC dc = nullptr;
    uint64_t generation = 0;
    Target target;
};

RememberedTarget gRemembered[2];
int gNextRemembered = 0;

bool TargetOf(HDC dc, Target *out) {
    for (const RememberedTarget &r : gRemembered) {
        if (r.dc == dc && r.generation == gGdiGeneration) {
            *out = r.target;
            return true;
        }
    }
    if (!LookUpTarget(dc, out)) return false;
    RememberedTarget &slot = gRemembered[gNextRemembered];
    gNextRemembered = 1 - gNextRemembered;
    slot.dc = dc;
    slot.generation = gGdiGeneration;
    slot.target = *out;
    return true;
}

}  // namespace

void GdiChanged() {
    ++gGdiGeneration;
}

}  // namespace plat

using namespace plat;

extern "C" {

HDC WINAPI CreateCompatibleDC(HDC dc) {
    JournalCall("CreateCompatibleDC", {});
    if (dc && !FindDc(dc)) return nullptr;
    Core &core = State();
    uintptr_t handle = kDcBase + core.nextDc++;
    DeviceContext context;
    context.bitmap = StockBitmap();
    core.dcs[handle] = context;
    GdiChanged();
    ++core.liveMemoryDcs;
    return reinterpret_cast<HDC>(handle);
}

BOOL WINAPI DeleteDC(HDC dc) {
    JournalCall("DeleteDC", {});
    DeviceContext *context = FindDc(dc);
    if (!context || context->window) return FALSE;
    Bitmap *bitmap = FindBitmap(context->bitmap);
    if (bitmap && bitmap->selectedInto == dc) bitmap->selectedInto = nullptr;
    Core &core = State();
    core.dcs.erase(reinterpret_cast<uintptr_t>(dc));
    --core.liveMemoryDcs;
    GdiChanged();
    return TRUE;
}

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
    JournalCall("SelectObject", {});
    DeviceContext *context = FindDc(dc);
    Bitmap *bitmap = FindBitmap(object);
    // Bitmaps go into memory DCs only, and into one DC at a time.
    if (!context || context->window || !bitmap) return nullptr;
    HDC holder = bitmap->selectedInto;
    if (!bitmap->stock && holder && holder != dc) return nullptr;
    HGDIOBJ previous = context->bitmap;
    if (Bitmap *old = FindBitmap(previous)) {
        if (old->selectedInto == dc) old->selectedInto = nullptr;
    }
    context->bitmap = static_cast<HBITMAP>(object);
    GdiChanged();
    if (!bitmap->stock) bitmap->selectedInto = dc;
    return previous;
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    JournalCall("DeleteObject", {});
    Bitmap *bitmap = FindBitmap(object);
    if (!bitmap) return FALSE;
    if (bitmap->stock) return TRUE;  // stock objects outlive every call
    if (bitmap->selectedInto && FindDc(bitmap->selectedInto)) return FALSE;
    Core &core = State();
    core.bitmaps.erase(reinterpret_cast<uintptr_t>(object));
    --core.liveBitmaps;
    GdiChanged();
    return TRUE;
}

HBITMAP WINAPI LoadBitmapA(HINSTANCE instance, LPCSTR name) {
    JournalCall("LoadBitmapA", {});
    if (!instance || !name || instance != ProgramInstance()) return nullptr;
    const ResEntry *entry = FindProgramResource(RT_BITMAP, name);
    if (!entry) return nullptr;
    Pixels pixels;
    if (!DecodeDib(entry->data, entry->size, &pixels) || pixels.width <= 0 || pixels.height <= 0) {
        return nullptr;
    }
    return AddBitmap(pixels.width, pixels.height, std::move(pixels.rgb), false);
}

BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX,
                   int sourceY, DWORD rop) {
    if (BlitJournalOn()) JournalCall("BitBlt", {x, y, width, height, sourceX, sourceY});
    Target to, from;
    if (!TargetOf(dest, &to) || !TargetOf(source, &from)) return FALSE;
    if (rop != SRCCOPY) return FALSE;
    if (to.window && to.window->inPaint) ++to.window->blitsThisPaint;
    if (width <= 0 || height <= 0) return TRUE;
    // Clip to both surfaces, moving the source with the destination.
    int64_t left = x, top = y, right = int64_t(x) + width, bottom = int64_t(y) + height;
    int64_t dx = int64_t(sourceX) - x, dy = int64_t(sourceY) - y;
    left = std::max<int64_t>({left, 0, -dx});
    top = std::max<int64_t>({top, 0, -dy});
    right = std::min<int64_t>({right, to.width, from.width - dx});
    bottom = std::min<int64_t>({bottom, to.height, from.height - dy});
    if (left >= right || top >= bottom) return TRUE;
    size_t run = static_cast<size_t>(right - left);
    // Within one surface, rows go bottom-up when the source lies above.
    bool upward = to.pixels == from.pixels && dy < 0;
    for (int64_t i = 0; i < bottom - top; ++i) {
        int64_t row = upward ? bottom - 1 - i : top + i;
        const uint32_t *src = from.pixels + (row + dy) * from.width + (left + dx);
        uint32_t *dst = to.pixels + row * to.width + left;
        std::memmove(dst, src, run * sizeof(uint32_t));
    }
    if (to.window) {
        to.window->dirty = true;
        if (to.window->inPaint) to.window->drewThisPaint = true;
    }
    return TRUE;
}

COLORREF WINAPI GetPixel(HDC dc, int x, int y) {
    Target target;
    if (!TargetOf(dc, &target)) return kInvalidColour;
    if (x < 0 || y < 0 || x >= target.width || y >= target.height) return kInvalidColour;
    uint32_t rgb = target.pixels[static_cast<size_t>(y) * target.width + x];
    // COLORREF keeps red in the low byte.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

}  // extern "C"
