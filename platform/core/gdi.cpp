// GDI: memory device contexts, bitmaps loaded from resources, BitBlt.
// Every DC and bitmap is a handle into a table, so a wrong or stale handle
// is refused instead of followed.
#include <algorithm>
#include <cstring>

#include "platform/core/core.h"
#include "platform/core/formats.h"

namespace plat {

HBITMAP AddBitmap(int width, int height, std::vector<uint32_t> pixels, bool stock) {
    Core &core = State();
    uintptr_t handle = kBitmapBase + core.nextBitmap++;
    Bitmap &bitmap = core.bitmaps[handle];
    bitmap.width = width;
    bitmap.height = height;
    bitmap.pixels = std::move(pixels);
    bitmap.stock = stock;
    bitmap.content = ContentStamp();
    if (!stock) ++core.liveBitmaps;
    return reinterpret_cast<HBITMAP>(handle);
}

namespace {

const COLORREF kInvalidColour = 0xFFFFFFFF;  // CLR_INVALID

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
    uint64_t *content = nullptr;  // a bitmap's content stamp
};

bool LookUpTarget(HDC dc, Target *out) {
    *out = Target();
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
    out->content = &bitmap->content;
    return true;
}

// A paint makes hundreds of copies between the same two DCs: remember the
// last pair's targets until anything about DCs, bitmaps or surfaces changes.
uint64_t gGdiGeneration = 1;

struct RememberedPair {
    HDC dest = nullptr;
    HDC source = nullptr;
    uint64_t generation = 0;
    Target to;
    Target from;
};

RememberedPair gLastPair;

const RememberedPair *TargetsOf(HDC dest, HDC source) {
    RememberedPair &r = gLastPair;
    if (r.dest == dest && r.source == source && r.generation == gGdiGeneration) return &r;
    r.dest = nullptr;
    if (!LookUpTarget(dest, &r.to) || !LookUpTarget(source, &r.from)) return nullptr;
    r.dest = dest;
    r.source = source;
    r.generation = gGdiGeneration;
    return &r;
}

// A clipped copy: `rows` rows of `run` pixels, each row `stride` pixels
// after the one before it in its surface.
struct Rows {
    uint32_t *to;
    const uint32_t *from;
    size_t toStride;
    size_t fromStride;
    size_t run;
    size_t rows;
};

// A tile's row is 14 pixels: a memcpy call per row would cost more than the
// copy. Short rows go in a fixed number of pieces of four pixels instead,
// the last piece ending at the row's end and overlapping the one before it
// where the run is no multiple of four. Only for rows that cannot overlap,
// with 4 * (Pieces - 1) < run <= 4 * Pieces.
template <size_t Pieces>
void CopyRowsInPieces(const Rows &r) {
    const size_t piece = 4;
    const size_t last = r.run - piece;
    const size_t toStride = r.toStride, fromStride = r.fromStride, rows = r.rows;
    uint32_t *to = r.to;
    const uint32_t *from = r.from;
    for (size_t i = 0; i < rows; ++i, to += toStride, from += fromStride) {
        for (size_t p = 0; p + 1 < Pieces; ++p)
            std::memcpy(to + piece * p, from + piece * p, piece * sizeof(uint32_t));
        std::memcpy(to + last, from + last, piece * sizeof(uint32_t));
    }
}

using RowsCopier = void (*)(const Rows &);
const RowsCopier kCopyInPieces[] = {
    CopyRowsInPieces<1>, CopyRowsInPieces<2>, CopyRowsInPieces<3>, CopyRowsInPieces<4>,
    CopyRowsInPieces<5>, CopyRowsInPieces<6>, CopyRowsInPieces<7>, CopyRowsInPieces<8>,
};
const size_t kShortRow = 4 * (sizeof(kCopyInPieces) / sizeof(kCopyInPieces[0]));

// Between two surfaces nothing overlaps: rows go top-down, no direction test.
void CopyRows(const Rows &r) {
    if (r.run >= 4 && r.run <= kShortRow) {
        kCopyInPieces[(r.run + 3) / 4 - 1](r);
        return;
    }
    uint32_t *to = r.to;
    const uint32_t *from = r.from;
    for (size_t i = 0; i < r.rows; ++i, to += r.toStride, from += r.fromStride)
        std::memcpy(to, from, r.run * sizeof(uint32_t));
}

// Within one surface the rectangles may overlap: each row moves as memmove
// moves it, and rows go bottom-up when the source lies above the target, so
// that no source row is overwritten before it is read.
void MoveRows(const Rows &r, bool bottomUp) {
    if (r.rows == 0) return;
    ptrdiff_t step = static_cast<ptrdiff_t>(r.toStride);
    uint32_t *to = r.to;
    const uint32_t *from = r.from;
    if (bottomUp) {
        to += (r.rows - 1) * r.toStride;
        from += (r.rows - 1) * r.fromStride;
        step = -step;
    }
    for (size_t i = 0; i < r.rows; ++i, to += step, from += step)
        std::memmove(to, from, r.run * sizeof(uint32_t));
}

// The copy between two surfaces, or within one.
void CopyOrMoveRows(const Rows &r, bool oneSurface, bool sourceAbove) {
    if (oneSurface) {
        MoveRows(r, sourceAbove);
    } else {
        CopyRows(r);
    }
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
    const RememberedPair *ends = TargetsOf(dest, source);
    if (!ends) return FALSE;
    const Target &to = ends->to;
    const Target &from = ends->from;
    if (rop != SRCCOPY) return FALSE;
    if (to.window && to.window->inPaint) ++to.window->blitsThisPaint;
    if (width <= 0 || height <= 0) return TRUE;
    // Clip to both surfaces once, moving the source with the destination.
    int64_t left = x, top = y, right = int64_t(x) + width, bottom = int64_t(y) + height;
    int64_t dx = int64_t(sourceX) - x, dy = int64_t(sourceY) - y;
    left = std::max(left, std::max<int64_t>(0, -dx));
    top = std::max(top, std::max<int64_t>(0, -dy));
    right = std::min(right, std::min<int64_t>(to.width, from.width - dx));
    bottom = std::min(bottom, std::min<int64_t>(to.height, from.height - dy));
    if (left >= right || top >= bottom) return TRUE;
    Rows rows;
    rows.to = to.pixels + top * to.width + left;
    rows.from = from.pixels + (top + dy) * from.width + (left + dx);
    rows.toStride = static_cast<size_t>(to.width);
    rows.fromStride = static_cast<size_t>(from.width);
    rows.run = static_cast<size_t>(right - left);
    rows.rows = static_cast<size_t>(bottom - top);
    if (to.window && to.window->tracksDrawings) {
        Drawing copy;
        copy.to = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                   static_cast<int>(bottom)};
        copy.source = from.window ? ContentStamp() : *from.content;
        copy.sourceX = static_cast<int>(left + dx);
        copy.sourceY = static_cast<int>(top + dy);
        if (!CopyShownAlready(*to.window, copy)) {
            CopyOrMoveRows(rows, to.pixels == from.pixels, dy < 0);
            NoteRewritten(to.window, copy.to);
        }
        NoteDrawing(to.window, copy);
        return TRUE;
    }
    CopyOrMoveRows(rows, to.pixels == from.pixels, dy < 0);
    if (to.window) {
        MarkDrawn(to.window);
    } else {
        *to.content = ContentStamp();
    }
    return TRUE;
}

COLORREF WINAPI GetPixel(HDC dc, int x, int y) {
    Target target;
    if (!LookUpTarget(dc, &target)) return kInvalidColour;
    if (x < 0 || y < 0 || x >= target.width || y >= target.height) return kInvalidColour;
    uint32_t rgb = target.pixels[static_cast<size_t>(y) * target.width + x];
    // COLORREF keeps red in the low byte.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

}  // extern "C"
