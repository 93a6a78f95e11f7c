/*
 * Shows the program's window, menu and modal windows in one canvas, drawing frames, captions and
 * controls itself. Wait is the hub for input: it drains the page's queue into Handle, which sends
 * keys and mouse to the menu tracker or the open modal window and queues what results for the
 * program. Render redraws the whole canvas from kept state, while Present can replace the client
 * picture alone as long as chromeDrawn_ says that nothing lies over it. Render draws nothing until
 * the window is created and a first Present has come.
 */
#include "platform/web/web_backend.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <emscripten.h>

#include "platform/core/formats.h"
#include "platform/widgets/look.h"

namespace webplat {

using namespace widgets;

namespace {

const uint32_t kCaptionActive = 0x000080;
const uint32_t kCaptionInactive = 0x808080;
const uint32_t kCaptionText = 0xFFFFFF;
const uint32_t kCaptionTextInactive = 0xC0C0C0;

// A window in the page has no system frame around it: it draws its own.
const int kBorder = 3;
const int kCaption = 18;
const int kIcon = 16;

// Draws two nested rings, each one pixel wide, and leaves the inside alone. Bottom and right edges
// come after top and left ones, so they own the two corners where the colours meet.
void Frame(const Rect &r, uint32_t outerTL, uint32_t outerBR, uint32_t innerTL, uint32_t innerBR) {
    PageFill(r.x, r.y, r.w, 1, outerTL);
    PageFill(r.x, r.y, 1, r.h, outerTL);
    PageFill(r.x, r.y + r.h - 1, r.w, 1, outerBR);
    PageFill(r.x + r.w - 1, r.y, 1, r.h, outerBR);
    PageFill(r.x + 1, r.y + 1, r.w - 2, 1, innerTL);
    PageFill(r.x + 1, r.y + 1, 1, r.h - 2, innerTL);
    PageFill(r.x + 1, r.y + r.h - 2, r.w - 2, 1, innerBR);
    PageFill(r.x + r.w - 2, r.y + 1, 1, r.h - 2, innerBR);
}

// Draws a small picture given as rows of '#' and '.'.
void Glyph(const char *const *rows, int count, int x, int y, uint32_t rgb) {
    for (int row = 0; row < count; ++row)
        for (int col = 0; rows[row][col]; ++col)
            if (rows[row][col] == '#') PageFill(x + col, y + row, 1, 1, rgb);
}

const char *const kCloseRows[7] = {"##....##", ".##..##.", "..####..", "...##...",
                                   "..####..", ".##..##.", "##....##"};

// Drawing and hit testing both call this, so they agree on the place. For a window 200 wide at 0,
// 0 the box starts at x = 200 - 3 - 2 - 16 = 179 and y = 5.
Rect CloseBox(const Rect &outer) {
    return Rect{outer.x + outer.w - kBorder - 2 - 16, outer.y + kBorder + 2, 16, 14};
}

widgets::MeasureFn Measure() {
    return [](const std::string &s) { return PageMeasure(s); };
}

}  // namespace

WebBackend::WebBackend() : tracker_(&layout_) {}

// ---- Time ---------------------------------------------------------------------

uint32_t WebBackend::NowMs() {
    // Converting a double above the uint32_t range straight to uint32_t is undefined; by way of
    // uint64_t it wraps, so 4294967297.5 becomes 1.
    return static_cast<uint32_t>(static_cast<uint64_t>(PageNowMs()));
}

int64_t WebBackend::UnixSeconds() {
    return static_cast<int64_t>(std::time(nullptr));
}

// Events for the program have to go through here: queued_ is what ends the loop in Wait.
void WebBackend::Queue(const plat::InputEvent &event) {
    queued_ = true;
    plat::QueueInput(event);
}

void WebBackend::Drain() {
    for (;;) {
        PageEvent e = PageTake();
        if (e.type == PageEvent::None) return;
        Handle(e);
    }
}

void WebBackend::Wait(uint32_t deadline) {
    // Cleared before the first Drain, so that input already waiting on the page ends this call
    // without a yield.
    queued_ = false;
    // A loop need not be heard while the program waits for input alone
    // (paused): the audio context then rests.
    PageSetIdle(deadline == plat::kNoDeadline);
    Drain();
    while (!queued_) {
        if (PageLeaving()) {
            // The tab is going: close whatever is open, at once, until the
            // program has run its close path.
            plat::InputEvent c;
            c.type = plat::InputEvent::Close;
            Queue(c);
            return;
        }
        uint32_t now = NowMs();
        // Worked out anew each round, as input that queued nothing, such as a mouse move over the
        // menu, has used up part of the time.
        int timeout = plat::WaitTimeoutMs(deadline, now);
        if (timeout == 0) return;
        // BlinkCaret gets the timeout by address so that the wait can end at the caret's next
        // blink; when it reports a change, the caret is redrawn.
        if (modal_ && FocusedEdit() &&
            widgets::BlinkCaret(now, &modal_->caretOn, &modal_->nextBlink, &timeout))
            Render();
        PageWaitForInput(timeout);
        Drain();
    }
}

void WebBackend::Sleep(uint32_t ms) {
    PageSleep(ms);
}

// ---- Sound ---------------------------------------------------------------------

void WebBackend::PlaySound(const plat::SoundClip &clip, bool loop, bool wait) {
    if (loop)
        PagePlayLoop(clip);
    else
        PagePlayOnce(clip, wait);
}

void WebBackend::StopSound() {
    PageStopSound();
}

// ---- Main window --------------------------------------------------------------

int WebBackend::BarHeight() const {
    return bar_.empty() ? 0 : layout_.Metrics().barHeight;
}

int WebBackend::ClientTop() const {
    return kBorder + kCaption + BarHeight();
}

int WebBackend::WindowWidth() const {
    return std::max(1, clientW_) + 2 * kBorder;
}

int WebBackend::WindowHeight() const {
    return ClientTop() + std::max(1, clientH_) + kBorder;
}

// The defaults of MenuMetrics are the least heights and a taller page font raises them: a font 16
// high needs a bar of 22 and items of 20. Has to run after a change of bar_ or clientW_, since
// drawing and hit testing both read layout_.
void WebBackend::RelayoutMenu() {
    widgets::MenuMetrics m;
    m.barHeight = std::max(m.barHeight, PageFontHeight() + 6);
    m.itemHeight = std::max(m.itemHeight, PageFontHeight() + 4);
    layout_.Build(bar_, Measure(), m, std::max(1, clientW_));
}

void WebBackend::WindowCreated(const plat::WindowInfo &info) {
    info_ = info;
    created_ = true;
    clientW_ = info.clientWidth;
    clientH_ = info.clientHeight;
    client_.assign(static_cast<size_t>(std::max(0, clientW_ * clientH_)), info.backgroundColour);
    PageSetTitle(info.titleUtf8);

    // Declared out here because pixels may point into it until the sampling below is done.
    plat::Pixels decoded;
    const uint32_t *pixels = nullptr;
    int size = 0;
    if (!info.iconPixels.empty() && info.iconSize > 0) {
        pixels = info.iconPixels.data();
        size = info.iconSize;
    } else if (plat::DecodeProgramIcon(107, 16, &decoded) && decoded.width == decoded.height) {
        pixels = decoded.rgb.data();
        size = decoded.width;
    }
    icon_.clear();
    if (pixels && size > 0) {
        // Sampled down to 16 x 16, its transparent pixels left for the caption.
        icon_.resize(kIcon * kIcon);
        // Takes the source pixel by whole-number division, row first: with size 48, x = 7 and y =
        // 5 it reads row 15, column 21, index 741. A source smaller than 16 has pixels repeated.
        for (int y = 0; y < kIcon; ++y)
            for (int x = 0; x < kIcon; ++x)
                icon_[y * kIcon + x] = pixels[(y * size / kIcon) * size + x * size / kIcon];
    }
    RelayoutMenu();
}

void WebBackend::WindowDestroyed() {
    created_ = false;
    chromeDrawn_ = false;
    shown_ = false;
    tracker_.Cancel();
}

// Keeps a copy of the picture, since Render has to draw it again when a menu or modal window has
// covered it. A surface without pixels leaves the last one in place.
void WebBackend::Present(const plat::Surface &client) {
    if (client.pixels && client.width > 0 && client.height > 0) {
        bool resized = client.width != clientW_;
        clientW_ = client.width;
        clientH_ = client.height;
        client_.assign(client.pixels, client.pixels + static_cast<size_t>(client.width) *
                                                          static_cast<size_t>(client.height));
        if (resized) {
            RelayoutMenu();
            chromeDrawn_ = false;
        }
    }
    // The window appears with its first picture, as the native one does.
    shown_ = true;
    if (chromeDrawn_) {
        // Only the client area changed: the frame, caption and bar stay.
        PagePixels(client_.data(), clientW_, clientH_, kBorder, ClientTop());
        PageShow();
    } else {
        Render();
    }
    PagePresented();
}

void WebBackend::MenuChanged(const std::vector<plat::MenuNode> &bar) {
    // A menu may stay open over a change that keeps the bar's shape; otherwise the tracker's
    // indices could name other items.
    if (!SameShape(bar, bar_)) tracker_.Cancel();
    bar_ = bar;
    RelayoutMenu();
    Render();
}

// Paints from back to front: frame, bar, client picture, popup, modal window. Each covers what
// lies below it, so the order matters.
void WebBackend::Render() {
    if (!created_ || !shown_) return;
    int w = WindowWidth(), h = WindowHeight();
    if (modal_) {
        // Placed before the size is settled, because the canvas grows to hold it: a modal window
        // 300 wide at x = 3 makes a 206-wide canvas 306.
        PlaceModal();
        w = std::max(w, modal_->x + modal_->width + kBorder);
        h = std::max(h, modal_->y + modal_->height + kBorder);
    }
    PageResize(w, h);
    PageFill(0, 0, w, h, kFace);
    DrawWindowFrame(Rect{0, 0, WindowWidth(), WindowHeight()}, info_.titleUtf8, modal_ == nullptr);
    DrawMenuBar();
    PagePixels(client_.data(), clientW_, clientH_, kBorder, ClientTop());
    if (tracker_.mode() == MenuTracker::PopupOpen) DrawPopup(tracker_.barIndex());
    if (modal_) DrawModal();
    PageShow();
    // Nothing drawn over the client area: the next picture can go in alone.
    chromeDrawn_ = !modal_ && tracker_.mode() != MenuTracker::PopupOpen;
}

void WebBackend::DrawWindowFrame(const Rect &outer, const std::string &caption, bool active) {
    Frame(outer, kFace, kDark, kLight, kShadow);
    Rect bar{outer.x + kBorder, outer.y + kBorder, outer.w - 2 * kBorder, kCaption};
    uint32_t back = active ? kCaptionActive : kCaptionInactive;
    PageFill(bar.x, bar.y, bar.w, bar.h - 1, back);
    int textX = bar.x + 3;
    // The addresses are compared, not the texts: the main window alone has the icon, and a copy of
    // the title passed in would lose it.
    if (!icon_.empty() && &caption == &info_.titleUtf8) {
        // The icon's transparent pixels take the caption's colour.
        std::vector<uint32_t> shown(icon_.size());
        for (size_t i = 0; i < icon_.size(); ++i)
            shown[i] = (icon_[i] >> 24) >= 0x80 ? icon_[i] & 0xFFFFFF : back;
        PagePixels(shown.data(), kIcon, kIcon, bar.x + 1, bar.y + 1);
        textX = bar.x + kIcon + 4;
    }
    Rect close = CloseBox(outer);
    // Long titles end two pixels before the close box; a window too narrow for one gives a width
    // of 0, not a negative one.
    PageClip(textX, bar.y, std::max(0, close.x - 2 - textX), bar.h);
    PageText(textX, bar.y + (bar.h - 1 - PageFontHeight()) / 2, caption,
             active ? kCaptionText : kCaptionTextInactive);
    PageUnclip();
    PageFill(close.x, close.y, close.w, close.h, kFace);
    Frame(close, kLight, kDark, kFace, kShadow);
    Glyph(kCloseRows, 7, close.x + 4, close.y + 3, kText);
}

void WebBackend::DrawLabel(int x, int y, const Label &label, uint32_t rgb) {
    PageText(x, y, label.text, rgb);
    // Offsets are in UTF-8 bytes, so the text before the mnemonic is measured to find where the
    // line starts. For mnemonicByte 0 that is x itself; a negative one means no underline.
    if (label.mnemonicByte >= 0) {
        int from = x + PageMeasure(label.text.substr(0, label.mnemonicByte));
        int w = PageMeasure(label.text.substr(label.mnemonicByte, label.mnemonicBytes));
        PageFill(from, y + PageFontAscent() + 1, std::max(1, w), 1, rgb);
    }
}

void WebBackend::DrawMenuBar() {
    int barH = BarHeight();
    if (barH == 0) return;
    // layout_ puts 0, 0 at the bar's top left corner; these offsets turn its rectangles into
    // canvas ones.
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
            // Two lines about the middle look like a groove: a separator 8 high is dark on its row
            // 3 and light on row 4.
            int mid = r.y + r.h / 2 - 1;
            PageFill(r.x + 1, mid, r.w - 2, 1, kShadow);
            PageFill(r.x + 1, mid + 1, r.w - 2, 1, kLight);
            continue;
        }
        bool lit = tracker_.itemIndex() == i;
        uint32_t ink = lit ? kHighlightText : kText;
        if (lit) PageFill(r.x, r.y, r.w, r.h, kHighlight);
        if (node.checked)
            Glyph(kCheckMarkRows, kCheckMarkSize, r.x + (m.checkColumn - 7) / 2,
                  r.y + (r.h - 7) / 2, ink);
        int ty = r.y + (r.h - PageFontHeight()) / 2;
        DrawLabel(r.x + m.checkColumn, ty, layout_.ItemLabel(popup, i), ink);
    }
}

// ---- Input --------------------------------------------------------------------

void WebBackend::Handle(const PageEvent &event) {
    switch (event.type) {
        case PageEvent::KeyDown:
        case PageEvent::KeyUp:
            HandleKey(event);
            break;
        case PageEvent::MouseDown:
        case PageEvent::MouseUp:
        case PageEvent::MouseMove:
            if (modal_)
                HandleModalMouse(event);
            else
                HandleMainMouse(event);
            break;
        case PageEvent::Text:
            if (modal_ && FocusedEdit()) {
                // Cleared before queueing, since the committed text replaces it; left standing, it
                // would be drawn beside that text and HandleKey would go on holding keys back.
                modal_->composition.clear();
                plat::InputEvent e;
                e.type = plat::InputEvent::Text;
                e.text = event.text;
                Queue(e);
            }
            break;
        case PageEvent::Composition:
            if (modal_ && FocusedEdit()) {
                // Kept for drawing alone: the program hears of the text once it is committed. The
                // cursor, counted in bytes, goes to the end.
                modal_->composition = event.text;
                modal_->compositionCursor = static_cast<int>(event.text.size());
                Render();
            }
            break;
        case PageEvent::FocusLost:
            if (tracker_.Cancel()) Render();
            break;
        case PageEvent::Leaving:
        case PageEvent::None:
            break;  // Wait closes while the page is left
    }
}

void WebBackend::QueueMenuResult(const MenuResult &r) {
    if (r.changed) Render();
    for (const plat::InputEvent &c : widgets::MenuEvents(r)) Queue(c);
}

void WebBackend::HandleKey(const PageEvent &event) {
    bool down = event.type == PageEvent::KeyDown;
    plat::InputEvent e;
    e.type = down ? plat::InputEvent::KeyDown : plat::InputEvent::KeyUp;
    e.vk = event.vk;
    e.repeat = event.repeat;
    // An open modal window gets keys directly and the menu tracker does not see them, so a menu
    // left open could not be closed by key; ModalOpened cancels it.
    if (modal_) {
        // Keys the input method is composing with are its own.
        if (!modal_->composition.empty()) return;
        Queue(e);
        return;
    }
    MenuResult r =
        down ? tracker_.KeyDown(event.vk, event.alt) : tracker_.KeyUp(event.vk, event.alt);
    QueueMenuResult(r);
    if (!r.consumed) Queue(e);
}

void WebBackend::HandleMainMouse(const PageEvent &event) {
    // Menu coordinates have the bar at the top; the client area is below it.
    int mx = event.x - kBorder, my = event.y - kBorder - kCaption;
    int barH = BarHeight();
    bool inClient = mx >= 0 && mx < clientW_ && my >= barH && my < barH + clientH_;
    if (event.type == PageEvent::MouseMove) {
        // Moves serve the menu's highlight alone; none is passed on to the program.
        if (tracker_.MouseMove(mx, my).changed) Render();
        return;
    }
    plat::InputEvent e;
    // Client coordinates start below the bar: a press at canvas 50, 60 with a bar 20 high gives mx
    // = 47, my = 39 and an event at 47, 19.
    e.x = mx;
    e.y = my - barH;
    Rect close = CloseBox(Rect{0, 0, WindowWidth(), WindowHeight()});
    if (event.type == PageEvent::MouseDown) {
        MenuResult r = tracker_.MouseDown(mx, my);
        QueueMenuResult(r);
        if (r.consumed || !inClient) return;
        e.type = plat::InputEvent::MouseDown;
        Queue(e);
        return;
    }
    MenuResult r = tracker_.MouseUp(mx, my);
    QueueMenuResult(r);
    if (!r.consumed && close.Contains(event.x, event.y)) {
        plat::InputEvent c;
        c.type = plat::InputEvent::Close;
        Queue(c);
        return;
    }
    // A release outside the client area is not the window's: no capture.
    if (r.consumed || !inClient) return;
    e.type = plat::InputEvent::MouseUp;
    Queue(e);
}

// ---- Modal windows --------------------------------------------------------------

const plat::ModalControl *WebBackend::FocusedEdit() const {
    // The pointer returned leads into modal_->controls and ends with the next BuildModal or
    // ModalClosed, so callers use it at once.
    if (!modal_) return nullptr;
    for (const plat::ModalControl &c : modal_->controls)
        if (c.focused && IsClass(c, "Edit")) return &c;
    return nullptr;
}

// Needs modal_ to be set. It replaces the view and the layout but leaves the press, composition,
// caret and scroll alone, so ModalChanged does not break off what the user is doing.
void WebBackend::BuildModal(const plat::ModalView &view) {
    Modal &m = *modal_;
    m.view = view;
    ModalLayout layout = LayoutModal(view, PageFontHeight(), Measure());
    m.controls = layout.controls;
    m.box = layout.box;
    m.width = layout.width;
    m.height = layout.height;
    std::string words = view.captionUtf8 + "\n" + view.textUtf8;
    for (const plat::ModalControl &c : m.controls)
        if (!IsClass(c, "Edit")) words += "\n" + c.textUtf8;
    PageAnnounce(words);
}

// m.x and m.y are the corner of the modal window's client area, with its frame outside them.
// Render calls this each time, as the main window's size may have changed.
void WebBackend::PlaceModal() {
    Modal &m = *modal_;
    int outerW = m.width + 2 * kBorder, outerH = m.height + 2 * kBorder + kCaption;
    int x = 0, y = 0;
    if (m.view.kind == plat::ModalView::MessageBox) {
        // A message box stands centred over its owner.
        x = (WindowWidth() - outerW) / 2;
        y = (WindowHeight() - outerH) / 2;
    } else {
        // Its client area where the core put it, its frame around that.
        x = m.view.x;
        // view.y counts from the main client area, so ClientTop is added; the caption and border
        // taken off here come back below. For x the two borders cancel out.
        y = ClientTop() + m.view.y - kBorder - kCaption;
    }
    // Inside the page's canvas, which grows to the right and down if need be.
    m.x = std::max(0, std::min(x, WindowWidth() - outerW)) + kBorder;
    // For a window 200 high and a message box 250 high, outerH is 274 and y is -37; the clamp
    // gives 0, so m.y = 21 and Render makes the canvas 274 high.
    m.y = std::max(0, std::min(y, WindowHeight() - outerH)) + kBorder + kCaption;
}

// Undoes the offsets PlaceModal added, so it holds only after PlaceModal has run.
Rect WebBackend::ModalFrame() const {
    const Modal &m = *modal_;
    return Rect{m.x - kBorder, m.y - kBorder - kCaption, m.width + 2 * kBorder,
                m.height + 2 * kBorder + kCaption};
}

void WebBackend::ModalOpened(const plat::ModalView &view) {
    ModalClosed();
    tracker_.Cancel();
    modal_ = new Modal;
    BuildModal(view);
    modal_->nextBlink = NowMs() + kCaretBlinkMs;
    Render();
    // Has to follow Render, which through PlaceModal sets the modal_->x and y that the field's
    // place is counted from.
    UpdateNameField();
}

void WebBackend::ModalChanged(const plat::ModalView &view) {
    if (!modal_) {
        ModalOpened(view);
        return;
    }
    BuildModal(view);
    modal_->caretOn = true;
    modal_->nextBlink = NowMs() + kCaretBlinkMs;
    Render();
    UpdateNameField();
}

void WebBackend::ModalClosed() {
    if (!modal_) return;
    delete modal_;
    // Nulled before Render, which then draws the main window active and without the modal one.
    modal_ = nullptr;
    PageNameField(0, 0, 0, 0);
    PageAnnounce("");
    Render();
}

void WebBackend::UpdateNameField() {
    const plat::ModalControl *edit = FocusedEdit();
    if (edit)
        PageNameField(modal_->x + edit->x, modal_->y + edit->y, edit->width, edit->height);
    else
        PageNameField(0, 0, 0, 0);
}

void WebBackend::HandleModalMouse(const PageEvent &event) {
    Modal &m = *modal_;
    int lx = event.x - m.x, ly = event.y - m.y;
    int hit = -1;
    // The last match wins, as DrawModal paints later controls over earlier ones.
    for (size_t i = 0; i < m.controls.size(); ++i) {
        const plat::ModalControl &c = m.controls[i];
        if (Rect{c.x, c.y, c.width, c.height}.Contains(lx, ly)) hit = static_cast<int>(i);
    }
    if (event.type == PageEvent::MouseMove) {
        if (m.press.Move(hit)) Render();
        return;
    }
    if (event.type == PageEvent::MouseDown) {
        if (hit >= 0 && IsClass(m.controls[hit], "Button")) {
            m.press.Begin(hit);
            Render();
        }
        return;
    }
    // A press begun on a button and let go over the close box does not close the window: while a
    // press is held the release belongs to it.
    if (!m.press.Held() && CloseBox(ModalFrame()).Contains(event.x, event.y)) {
        plat::InputEvent c;
        c.type = plat::InputEvent::Close;
        Queue(c);
        return;
    }
    if (!m.press.Held()) return;
    // Ended before the redraw, so the button is no longer drawn as held; a negative index queues
    // nothing.
    int pressed = m.press.End(hit);
    Render();
    if (pressed >= 0) Queue(widgets::ButtonPressed(m.controls[pressed]));
}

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
        // Shrunk by the ring, so the frame below lands inside it: 75 x 23 becomes 73 x 21.
        r = Rect{r.x + 1, r.y + 1, r.w - 2, r.h - 2};
    }
    if (pushed)
        Frame(r, kShadow, kShadow, kFace, kFace);
    else
        Frame(r, kLight, kDark, kFace, kShadow);
    Label label = widgets::ParseLabel(c.textUtf8);
    int tx = r.x + (r.w - PageMeasure(label.text)) / 2 + (pushed ? 1 : 0);
    int ty = r.y + (r.h - PageFontHeight()) / 2 + (pushed ? 1 : 0);
    PageClip(r.x + 2, r.y + 2, r.w - 4, r.h - 4);
    DrawLabel(tx, ty, label, kText);
    PageUnclip();
    if (c.focused) {
        // The focus rectangle: every other pixel.
        Rect f{r.x + 3, r.y + 3, r.w - 6, r.h - 6};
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

void WebBackend::DrawStatic(const plat::ModalControl &c) {
    int x = modal_->x + c.x, y = modal_->y + c.y;
    // Lines that wrap past the control's height are cut off.
    PageClip(x, y, c.width, c.height);
    for (const std::string &line : widgets::WrapText(c.textUtf8, c.width, Measure())) {
        PageText(x, y, line, kText);
        y += PageFontHeight();
    }
    PageUnclip();
}

void WebBackend::DrawEdit(const plat::ModalControl &c) {
    Modal &m = *modal_;
    Rect r{m.x + c.x, m.y + c.y, c.width, c.height};
    PageFill(r.x, r.y, r.w, r.h, kWindow);
    Frame(r, kShadow, kLight, kDark, kFace);
    Rect inner{r.x + 2, r.y + 2, r.w - 4, r.h - 4};
    const int kMargin = 1;
    bool focused = c.focused;
    // The composition goes in only for the focused edit. The scroll passed in is the last one used
    // and the new one is kept, so the view carries over from one redraw to the next.
    widgets::EditView v =
        widgets::LayoutEdit(c.textUtf8, c.selStart, c.selEnd, focused ? m.composition : "",
                            m.compositionCursor, inner.w - 2 * kMargin, m.editScroll, Measure());
    m.editScroll = v.scroll;
    // Positions in v count from the text's start: with inner.x 100 and a scroll of 30 the text
    // starts at 71, and the clip hides what lies left of 100.
    int ox = inner.x + kMargin - v.scroll;
    int ty = inner.y + (inner.h - PageFontHeight()) / 2;
    PageClip(inner.x, inner.y, inner.w, inner.h);
    PageText(ox, ty, v.shown, kText);
    if (focused && v.selToX > v.selFromX) {
        // The selection: highlight, and the same text again in its colour.
        PageFill(ox + v.selFromX, ty, v.selToX - v.selFromX, PageFontHeight(), kHighlight);
        // The whole text is drawn again from the same origin, so the selected letters fall exactly
        // on the others; the clip limits it to the highlight.
        PageClip(ox + v.selFromX, ty, v.selToX - v.selFromX, PageFontHeight());
        PageText(ox, ty, v.shown, kHighlightText);
        PageUnclip();
    }
    if (v.compToX > v.compFromX)
        PageFill(ox + v.compFromX, ty + PageFontAscent() + 2, v.compToX - v.compFromX, 1, kText);
    // Last, so that neither the text nor the highlight covers it.
    if (focused && m.caretOn) PageFill(ox + v.caretX, ty, 1, PageFontHeight(), kText);
    PageUnclip();
}

}  // namespace webplat
