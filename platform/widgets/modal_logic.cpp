/*
 * Works out the geometry and text of modal windows through a measuring callback. A message box
 * passes from LayoutModal through LayoutMessageBox to WrapText, which splits at line feeds and
 * leaves each paragraph to WrapParagraph. LayoutEdit and EditOffsetAt do the reverse jobs for an
 * edit control, bytes to pixels and pixels to bytes, and cut text only at UTF-8 character
 * boundaries. Scroll position and blink time live with the caller; only ButtonPress keeps state
 * between calls, from Begin through Move to End.
 */
#include "platform/widgets/modal_logic.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/fmt_text.h"
#include "platform/widgets/look.h"

namespace widgets {

namespace {

// Judges by the lead byte alone: 0xE3 gives 3, while a stray continuation byte counts as 1 so that
// a scan still advances. `i` must lie inside the string.
size_t CharLength(const std::string &s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80             ? 1
               : (c & 0xE0) == 0xC0 ? 2
               : (c & 0xF0) == 0xE0 ? 3
               : (c & 0xF8) == 0xF0 ? 4
                                    : 1;
    // A sequence cut off by the end of the string is clipped to the bytes that are left.
    return std::min(n, s.size() - i);
}

// Appends the lines of one paragraph (no line feed in it).
void WrapParagraph(const std::string &para, int width, const MeasureFn &measure,
                   std::vector<std::string> *out) {
    std::string line;
    size_t i = 0;
    while (i < para.size()) {
        // The next word: up to and including a run of spaces.
        size_t end = i;
        while (end < para.size() && para[end] != ' ') end += CharLength(para, end);
        while (end < para.size() && para[end] == ' ') ++end;
        std::string word = para.substr(i, end - i);
        // The word's trailing spaces count towards the width, so a word that fits only without
        // them still moves to the next line.
        if (measure(line + word) <= width) {
            line += word;
            i = end;
            continue;
        }
        // `i` stays where it is, so the same word is tried again on an empty line and is split
        // only if it fails there too.
        if (!line.empty()) {
            out->push_back(line);
            line.clear();
            // Spaces that end a line are not carried to the next.
            continue;
        }
        // The word alone is too wide: break it between characters.
        size_t j = i;
        while (j < end) {
            size_t n = CharLength(para, j);
            std::string piece = para.substr(j, n);
            // With width 10 and characters 4 wide, "abcdef" gives "ab" and "cd" here and leaves
            // "ef" in `line`, where the next word may join it.
            if (!line.empty() && measure(line + piece) > width) {
                out->push_back(line);
                line.clear();
            }
            line += piece;
            j += n;
        }
        i = end;
    }
    // Pushed even when empty, so a blank paragraph keeps its line.
    out->push_back(line);
}

}  // namespace

// Steps back over continuation bytes: in a text of one three-byte character, offsets 1 and 2 give
// 0, and 3 or more gives 3.
int Utf8Boundary(const std::string &text, int offset) {
    if (offset <= 0) return 0;
    size_t o = std::min(static_cast<size_t>(offset), text.size());
    while (o > 0 && o < text.size() && (static_cast<unsigned char>(text[o]) & 0xC0) == 0x80) --o;
    return static_cast<int>(o);
}

int EditOffsetAt(const std::string &text, int x, const MeasureFn &measure) {
    // Offset 0 has width 0, so its distance is |x|. With characters 10 wide, x = 14 gives
    // distances 14, 4 and 6 and picks offset 1; a tie keeps the earlier offset.
    int best = 0, bestDistance = std::abs(x);
    for (int at = 1; at <= static_cast<int>(text.size()); ++at) {
        if (at < static_cast<int>(text.size()) && Utf8Boundary(text, at) != at) continue;
        int distance = std::abs(measure(text.substr(0, at)) - x);
        if (distance < bestDistance) {
            best = at;
            bestDistance = distance;
        }
    }
    return best;
}

std::vector<std::string> WrapText(const std::string &text, int width, const MeasureFn &measure) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        std::string para =
            text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        WrapParagraph(para, width, measure, &lines);
        // Tested after wrapping, so empty text gives one empty line and a final line feed adds
        // one.
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

BoxLayout LayoutMessageBox(const std::string &text, const std::string &caption, int lineHeight,
                           const MeasureFn &measure, const TitleBar &titleBar) {
    const int kMargin = 12, kButtonW = 75, kButtonH = 23, kGap = 12, kMaxText = 400;
    BoxLayout box;
    box.lineHeight = lineHeight;
    box.lines = WrapText(text, kMaxText, measure);
    int textW = 0;
    for (const std::string &line : box.lines) textW = std::max(textW, measure(line));
    // The added 99 rounds the percentage up: a caption 50 wide at 125 percent takes 63, not 62, so
    // it is not cut short.
    int titleW = (measure(caption) * titleBar.textPercent + 99) / 100 + titleBar.extras;
    int width = std::max({textW + 2 * kMargin, kButtonW + 2 * kMargin, titleW});
    box.width = width;
    box.textX = kMargin;
    box.textY = kMargin;
    int textH = static_cast<int>(box.lines.size()) * lineHeight;
    // Two lines of height 16 put the button at y = 12 + 32 + 12 = 56 and make the box 56 + 23 + 12
    // = 91 high.
    box.ok = Rect{(width - kButtonW) / 2, kMargin + textH + kGap, kButtonW, kButtonH};
    box.height = box.ok.y + kButtonH + kMargin;
    return box;
}

EditView LayoutEdit(const std::string &text, int selStart, int selEnd,
                    const std::string &composition, int compositionCursor, int innerWidth,
                    int previousScroll, const MeasureFn &measure) {
    EditView v;
    // -1 stands for the end, as EM_SETSEL takes it.
    int size = static_cast<int>(text.size());
    if (selStart < 0 || selStart > size) selStart = size;
    if (selEnd < 0 || selEnd > size) selEnd = size;
    // The selection may run backwards, so `a` and `b` are put in order for cutting; `selEnd`
    // itself is kept for the caret.
    int a = Utf8Boundary(text, std::min(selStart, selEnd));
    int b = Utf8Boundary(text, std::max(selStart, selEnd));
    if (!composition.empty()) {
        v.shown = text.substr(0, a) + composition + text.substr(b);
        v.compFromX = measure(text.substr(0, a));
        v.compToX = measure(text.substr(0, a) + composition);
        // The cursor counts bytes within the composition, not within the whole text.
        int cc = Utf8Boundary(composition, compositionCursor);
        v.caretX = measure(text.substr(0, a) + composition.substr(0, cc));
        v.selFromX = v.selToX = v.caretX;
    } else {
        v.shown = text;
        v.selFromX = measure(text.substr(0, a));
        v.selToX = measure(text.substr(0, b));
        // The caret stands at the selection's moving end.
        v.caretX = measure(text.substr(0, Utf8Boundary(text, selEnd)));
    }
    int scroll = std::max(0, previousScroll);
    if (v.caretX < scroll) scroll = v.caretX;
    // The caret needs a pixel of its own: with innerWidth 100 and the caret at 150, scroll becomes
    // 51 and the caret lands on pixel 99.
    if (v.caretX > scroll + innerWidth - 1) scroll = v.caretX - innerWidth + 1;
    int total = measure(v.shown);
    // No empty room at the right while text lies hidden at the left.
    if (scroll > 0 && total - scroll < innerWidth - 1) scroll = std::max(0, total - innerWidth + 1);
    // With an innerWidth of 0 the step for the right edge scrolls one pixel past the caret; this
    // brings it back.
    if (v.caretX < scroll) scroll = v.caretX;
    v.scroll = scroll;
    return v;
}

bool IsClass(const plat::ModalControl &control, const char *name) {
    return plat::EqualNoCase(control.className, name);
}

ModalLayout LayoutModal(const plat::ModalView &view, int lineHeight, const MeasureFn &measure,
                        const TitleBar &titleBar) {
    ModalLayout m;
    if (view.kind == plat::ModalView::MessageBox) {
        m.box = LayoutMessageBox(view.textUtf8, view.captionUtf8, lineHeight, measure, titleBar);
        plat::ModalControl ok;
        ok.id = IDOK;
        ok.className = "Button";
        ok.textUtf8 = "OK";
        // With several buttons the last one wins. Its id and text survive, while place, size and
        // focus are overwritten below.
        for (const plat::ModalControl &c : view.controls)
            if (IsClass(c, "Button")) ok = c;
        ok.x = m.box.ok.x;
        ok.y = m.box.ok.y;
        ok.width = m.box.ok.w;
        ok.height = m.box.ok.h;
        ok.defaultButton = true;
        ok.focused = true;
        m.controls.push_back(ok);
        m.width = m.box.width;
        m.height = m.box.height;
    } else {
        m.controls = view.controls;
        m.width = view.width;
        m.height = view.height;
        for (const plat::ModalControl &c : m.controls) {
            m.width = std::max(m.width, c.x + c.width);
            m.height = std::max(m.height, c.y + c.height);
        }
    }
    m.width = std::max(1, m.width);
    m.height = std::max(1, m.height);
    return m;
}

bool ButtonPress::Move(int hit) {
    // Without the check on `held_`, a `hit` of -1 would match the idle value -1.
    bool over = held_ >= 0 && hit == held_;
    if (held_ < 0 || over == over_) return false;
    over_ = over;
    return true;
}

int ButtonPress::End(int hit) {
    // Compares `hit` itself rather than `over_`, so a release counts by its own position even if
    // no Move came before it.
    int held = held_;
    held_ = -1;
    over_ = false;
    return held >= 0 && hit == held ? held : -1;
}

plat::InputEvent ButtonPressed(const plat::ModalControl &button) {
    plat::InputEvent e;
    e.type = plat::InputEvent::ModalButton;
    e.id = static_cast<UINT>(button.id);
    return e;
}

bool BlinkCaret(uint32_t now, bool *caretOn, uint32_t *nextBlink, int *timeout) {
    // The signed difference survives the wrap of the millisecond counter: now 0xFFFFFFF0 and next
    // 0x10 give 32. A new deadline counts from `now`, so a late call flips once instead of
    // catching up.
    int32_t toBlink = static_cast<int32_t>(*nextBlink - now);
    bool due = toBlink <= 0;
    if (due) {
        *caretOn = !*caretOn;
        *nextBlink = now + kCaretBlinkMs;
        toBlink = kCaretBlinkMs;
    }
    if (*timeout < 0 || toBlink < *timeout) *timeout = toBlink;
    return due;
}

}  // namespace widgets
