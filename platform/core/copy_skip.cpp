// Copies onto a window's surface that would write only what is there
// already. A frame of the game copies every cell again, and most are the
// same copy as in the frame before; where that copy's pixels are still in
// place, it is left out. For a backend that wants the changed part only
// (tracksDrawings), which is where the copies are compared at all.
//
// A copy's pixels are still in place when it is the same copy as the one in
// its place in the sequence of the last present, no later copy of that
// sequence covered any of it, and nothing written since has.
#include <algorithm>
#include <vector>

#include "platform/core/core.h"

namespace plat {

namespace {

// Past this many full copies since the last present, none is left out: the
// test stays short however a frame draws.
const size_t kMostRewritten = 64;

bool Overlap(const Span &a, const Span &b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Spans sorted into square cells of the surface, for overlap tests against
// few of them.
class CellGrid {
  public:
    void Reset(int width, int height) {
        cols_ = std::max(1, (width + kCell - 1) / kCell);
        rows_ = std::max(1, (height + kCell - 1) / kCell);
        cells_.resize(static_cast<size_t>(cols_) * rows_);
        for (std::vector<Span> &c : cells_) c.clear();
    }
    bool Overlaps(const Span &s) const {
        int c0, r0, c1, r1;
        Range(s, &c0, &r0, &c1, &r1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                for (const Span &other : cells_[static_cast<size_t>(r) * cols_ + c])
                    if (Overlap(s, other)) return true;
        return false;
    }
    void Add(const Span &s) {
        int c0, r0, c1, r1;
        Range(s, &c0, &r0, &c1, &r1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) cells_[static_cast<size_t>(r) * cols_ + c].push_back(s);
    }

  private:
    static const int kCell = 32;
    void Range(const Span &s, int *c0, int *r0, int *c1, int *r1) const {
        *c0 = std::clamp(s.left / kCell, 0, cols_ - 1);
        *r0 = std::clamp(s.top / kCell, 0, rows_ - 1);
        *c1 = std::clamp((s.right - 1) / kCell, 0, cols_ - 1);
        *r1 = std::clamp((s.bottom - 1) / kCell, 0, rows_ - 1);
    }
    int cols_ = 1, rows_ = 1;
    std::vector<std::vector<Span>> cells_;
};

}  // namespace

bool CopyShownAlready(const Window &w, const Drawing &copy) {
    size_t i = w.drawCount;  // the place this copy takes in the sequence
    if (i >= w.drawings.size() || i >= w.drawingsIntact.size() || !w.drawingsIntact[i])
        return false;
    if (!(w.drawings[i] == copy) || w.rewritten.size() >= kMostRewritten) return false;
    for (const Span &s : w.rewritten)
        if (Overlap(s, copy.to)) return false;
    return true;
}

void NoteRewritten(Window *w, const Span &to) {
    if (w->rewritten.size() < kMostRewritten) w->rewritten.push_back(to);
}

void MarkIntactCopies(Window *w, bool complete) {
    w->rewritten.clear();
    size_t n = w->drawings.size();
    // Which copies stay intact depends on where they all went alone: the
    // same places in the same order, the same answer. A frame of the game
    // moves none.
    if (complete && !w->placesMoved && w->drawingsIntact.size() == n) return;
    w->placesMoved = !complete;
    w->drawingsIntact.assign(n, 0);
    // Copies that were not kept may have covered any of those that were.
    if (!complete) return;
    // From the last copy back: each is intact unless one after it overlaps.
    static CellGrid later;
    later.Reset(w->clientWidth, w->clientHeight);
    for (size_t i = n; i-- > 0;) {
        const Span &to = w->drawings[i].to;
        w->drawingsIntact[i] = !later.Overlaps(to);
        later.Add(to);
    }
}

}  // namespace plat
