#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/core/formats.h"
#include "platform/sdl/keymap.h"
#include "platform/sdl/x11_density.h"

namespace sdlplat {

namespace {

// The classic Windows look.
const uint32_t kFace = 0xC0C0C0;
const uint32_t kShadow = 0x808080;
const uint32_t kLight = 0xFFFFFF;
const uint32_t kDark = 0x000000;
const uint32_t kText = 0x000000;
const uint32_t kHighlight = 0x000080;
const uint32_t kHighlightText = 0xFFFFFF;
const uint32_t kWindow = 0xFFFFFF;

const uint32_t kCaretBlinkMs = 530;
const int kFontPixels = 12;  // 9 points at 96 dpi

void Fill(SDL_Surface *s, int x, int y, int w, int h, uint32_t rgb) {
    if (w <= 0 || h <= 0) return;
    SDL_Rect r = {x, y, w, h};
    SDL_FillRect(s, &r, SDL_MapRGB(s->format, rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
}

// A two-pixel 3-D frame: the outer ring, then the inner one.
void Frame(SDL_Surface *s, const Rect &r, uint32_t outerTL, uint32_t outerBR, uint32_t innerTL,
           uint32_t innerBR) {
    Fill(s, r.x, r.y, r.w, 1, outerTL);
    Fill(s, r.x, r.y, 1, r.h, outerTL);
    Fill(s, r.x, r.y + r.h - 1, r.w, 1, outerBR);
    Fill(s, r.x + r.w - 1, r.y, 1, r.h, outerBR);
    Fill(s, r.x + 1, r.y + 1, r.w - 2, 1, innerTL);
    Fill(s, r.x + 1, r.y + 1, 1, r.h - 2, innerTL);
    Fill(s, r.x + 1, r.y + r.h - 2, r.w - 2, 1, innerBR);
    Fill(s, r.x + r.w - 2, r.y + 1, 1, r.h - 2, innerBR);
}

void DottedRect(SDL_Surface *s, const Rect &r, uint32_t rgb) {
    for (int x = r.x; x < r.x + r.w; x += 2) {
        Fill(s, x, r.y, 1, 1, rgb);
        Fill(s, x, r.y + r.h - 1, 1, 1, rgb);
    }
    for (int y = r.y; y < r.y + r.h; y += 2) {
        Fill(s, r.x, y, 1, 1, rgb);
        Fill(s, r.x + r.w - 1, y, 1, 1, rgb);
    }
}

// The check mark of a menu item, 7 x 7.
void CheckMark(SDL_Surface *s, int x, int y, uint32_t rgb) {
    static const char *const kRows[7] = {"......#", ".....##", "#...###", "##.###.",
                                         "#####..", ".###...", "..#...."};
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 7; ++col)
            if (kRows[row][col] == '#') Fill(s, x + col, y + row, 1, 1, rgb);
}

int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

SDL_Surface *NewFrame(int w, int h) {
    return SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32,
                                          SDL_PIXELFORMAT_RGB888);
}

// The whole-number stretch for the screen's density, as Windows stretches a
// program that is not DPI-aware; never so large that the window leaves the
// screen.
int DensityScale(int contentW, int contentH) {
    float ddpi = 0, hdpi = 0, vdpi = 0;
    int scale = 1;
    if (SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) != 0) hdpi = 0;
    const char *driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) hdpi = X11Dpi(hdpi);
    if (hdpi > 0) scale = std::max(1, static_cast<int>(hdpi / 96.0f + 0.1f));
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        while (scale > 1 && (contentW * scale > usable.w || contentH * scale > usable.h)) --scale;
    return std::min(scale, 8);
}

}  // namespace

SdlBackend::SdlBackend() : tracker_(&layout_) {
    const char *trace = std::getenv("TUMBRAVU_SDL_TRACE");
    if (trace && *trace) trace_ = std::fopen(trace, "a");
}

SdlBackend::~SdlBackend() {
    ModalClosed();
    WindowDestroyed();
    if (trace_) std::fclose(trace_);
}

bool SdlBackend::Init() {
    font_.Open(FindJapaneseFont(), kFontPixels);
    speaker_.Open();
    return true;
}

void SdlBackend::Trace(const char *format, ...) {
    if (!trace_) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(trace_, format, args);
    va_end(args);
    std::fputc('\n', trace_);
    std::fflush(trace_);
}

// ---- Time ---------------------------------------------------------------------

uint32_t SdlBackend::NowMs() {
    return SDL_GetTicks();
}

int64_t SdlBackend::UnixSeconds() {
    return static_cast<int64_t>(std::time(nullptr));
}

void SdlBackend::Queue(const plat::InputEvent &event) {
    queued_ = true;
    plat::QueueInput(event);
}

void SdlBackend::Wait(uint32_t deadline) {
    queued_ = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
    while (!queued_) {
        uint32_t now = NowMs();
        int timeout = -1;
        if (deadline != plat::kNoDeadline) {
            int32_t left = static_cast<int32_t>(deadline - now);
            if (left <= 0) return;
            timeout = left;
        }
        bool blinking = modal_ && FocusedEdit();
        if (blinking) {
            int32_t toBlink = static_cast<int32_t>(modal_->nextBlink - now);
            if (toBlink <= 0) {
                modal_->caretOn = !modal_->caretOn;
                modal_->nextBlink = now + kCaretBlinkMs;
                RenderModal();
                toBlink = kCaretBlinkMs;
            }
            if (timeout < 0 || toBlink < timeout) timeout = toBlink;
        }
        int got = timeout < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout);
        if (got) {
            Handle(event);
            while (SDL_PollEvent(&event)) Handle(event);
        }
    }
}

void SdlBackend::Sleep(uint32_t ms) {
    SDL_Delay(ms);
}

// ---- Sound --------------------------------------------------------------------

void SdlBackend::PlaySound(const plat::SoundClip &clip, bool loop, bool wait) {
    speaker_.Play(clip, loop, wait);
}

void SdlBackend::StopSound() {
    speaker_.Stop();
}

// ---- Main window --------------------------------------------------------------

int SdlBackend::BarHeight() const {
    return bar_.empty() ? 0 : layout_.Metrics().barHeight;
}

void SdlBackend::RelayoutMenu() {
    MenuMetrics m;
    if (font_.ok()) {
        m.barHeight = std::max(m.barHeight, font_.Height() + 6);
        m.itemHeight = std::max(m.itemHeight, font_.Height() + 4);
    }
    int width = clientW_ > 0 ? clientW_ : info_.clientWidth;
    if (frame_) width = std::max(width, frame_->w);
    MeasureFn measure = [this](const std::string &s) {
        return font_.ok() ? font_.Width(s) : 7 * static_cast<int>(s.size());
    };
    layout_.Build(bar_, measure, m, width);
    barDirty_ = true;
}

void SdlBackend::WindowCreated(const plat::WindowInfo &info) {
    info_ = info;
    clientW_ = info.clientWidth;
    clientH_ = info.clientHeight;
    client_.assign(static_cast<size_t>(std::max(0, clientW_ * clientH_)), info.backgroundColour);
    RelayoutMenu();
    int contentW = std::max(1, clientW_);
    int contentH = std::max(1, BarHeight() + clientH_);
    dpiScale_ = DensityScale(contentW, contentH);
    window_ = SDL_CreateWindow(info.titleUtf8.c_str(), SDL_WINDOWPOS_UNDEFINED,
                               SDL_WINDOWPOS_UNDEFINED, contentW * dpiScale_, contentH * dpiScale_,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return;
    renderer_ = SDL_CreateRenderer(window_, -1, 0);

    plat::Pixels icon;
    const uint32_t *iconPixels = nullptr;
    int iconSize = 0;
    if (!info.iconPixels.empty() && info.iconSize > 0) {
        iconPixels = info.iconPixels.data();
        iconSize = info.iconSize;
    } else if (plat::DecodeProgramIcon(107, 32, &icon) && icon.width == icon.height) {
        iconPixels = icon.rgb.data();
        iconSize = icon.width;
    }
    if (iconPixels) {
        SDL_Surface *s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t *>(iconPixels),
                                                            iconSize, iconSize, 32, iconSize * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
        if (s) {
            SDL_SetWindowIcon(window_, s);
            SDL_FreeSurface(s);
        }
    }
}

void SdlBackend::WindowDestroyed() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (frame_) SDL_FreeSurface(frame_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    frame_ = nullptr;
    shown_ = false;
    tracker_.Cancel();
}

void SdlBackend::ResizeForContent() {
    if (!window_) return;
    int w = std::max(1, clientW_) * dpiScale_;
    int h = std::max(1, BarHeight() + clientH_) * dpiScale_;
    SDL_SetWindowSize(window_, w, h);
}

void SdlBackend::UpdateScale() {
    if (!window_ || !renderer_) return;
    int w = 0, h = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    double ratio = w > 0 && ow > 0 ? static_cast<double>(ow) / w : 1.0;
    scale_ = std::max(1, static_cast<int>(dpiScale_ * ratio + 0.01));
}

bool SdlBackend::ToLogical(SDL_Window *window, int scale, int x, int y, int *lx, int *ly) const {
    int w = 0, h = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_Renderer *r = SDL_GetRenderer(window);
    if (r) SDL_GetRendererOutputSize(r, &ow, &oh);
    if (w <= 0 || h <= 0 || ow <= 0 || oh <= 0) {
        ow = w;
        oh = h;
    }
    // Points to device pixels, then to the 1x pixels the game sees.
    long px = w > 0 ? static_cast<long>(x) * ow / w : x;
    long py = h > 0 ? static_cast<long>(y) * oh / h : y;
    *lx = FloorDiv(static_cast<int>(px), scale);
    *ly = FloorDiv(static_cast<int>(py), scale);
    return x >= 0 && y >= 0 && x < w && y < h;
}

void SdlBackend::Present(const plat::Surface &client) {
    if (client.pixels && client.width > 0 && client.height > 0) {
        clientW_ = client.width;
        clientH_ = client.height;
        client_.assign(client.pixels, client.pixels + static_cast<size_t>(client.width) *
                                                          static_cast<size_t>(client.height));
    }
    if (!window_) return;
    if (!shown_) {
        SDL_ShowWindow(window_);
        shown_ = true;
        UpdateScale();
        RenderMain();
        timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        Trace("first-present %lld", static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
    } else {
        RenderMain();
    }
    if (keyPending_) {
        keyPending_ = false;
        Trace("present %u", static_cast<unsigned>(SDL_GetTicks()));
    }
}

void SdlBackend::MenuChanged(const std::vector<plat::MenuNode> &bar) {
    int oldHeight = BarHeight();
    bool sameShape = bar.size() == bar_.size();
    for (size_t i = 0; sameShape && i < bar.size(); ++i)
        sameShape = bar[i].children.size() == bar_[i].children.size();
    bar_ = bar;
    if (!sameShape) tracker_.Cancel();
    RelayoutMenu();
    if (BarHeight() != oldHeight) ResizeForContent();
    if (shown_) RenderMain();
}

void SdlBackend::RenderMain() {
    if (!window_ || !renderer_ || !shown_) return;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    int lw = std::max(1, (ow + scale_ - 1) / scale_);
    int lh = std::max(1, (oh + scale_ - 1) / scale_);
    if (!frame_ || frame_->w != lw || frame_->h != lh) {
        if (frame_) SDL_FreeSurface(frame_);
        if (texture_) SDL_DestroyTexture(texture_);
        frame_ = NewFrame(lw, lh);
        barDirty_ = true;
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     lw, lh);
        RelayoutMenu();  // popups stay inside the new width
    }
    if (!frame_ || !texture_) return;
    int barH = BarHeight();
    // The client area, anchored at the top left; beyond it the class background.
    int rows = std::max(0, std::min(clientH_, lh - barH));
    int cols = std::min(clientW_, lw);
    Fill(frame_, cols, barH, lw - cols, lh - barH, info_.backgroundColour);
    Fill(frame_, 0, barH + rows, cols, lh - barH - rows, info_.backgroundColour);
    auto *base = static_cast<uint8_t *>(frame_->pixels);
    for (int y = 0; y < rows; ++y)
        std::memcpy(base + static_cast<size_t>(barH + y) * frame_->pitch,
                    client_.data() + static_cast<size_t>(y) * clientW_, cols * sizeof(uint32_t));
    // The bar keeps its pixels from one present to the next unless it changed.
    bool menuLit = tracker_.mode() != MenuTracker::Idle;
    if (barDirty_ || menuLit || barWasLit_) DrawMenuBar(frame_);
    barDirty_ = false;
    barWasLit_ = menuLit;
    if (tracker_.mode() == MenuTracker::PopupOpen) DrawPopup(frame_, tracker_.barIndex());

    SDL_UpdateTexture(texture_, nullptr, frame_->pixels, frame_->pitch);
    // The copy covers the whole output (lw * scale_ >= its width), so no clear.
    SDL_Rect dst = {0, 0, lw * scale_, lh * scale_};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

void SdlBackend::DrawLabel(SDL_Surface *s, int x, int y, const Label &label, uint32_t rgb) {
    font_.Draw(s, x, y, label.text, rgb);
    if (label.mnemonicByte >= 0) {
        int from = x + font_.Width(label.text.substr(0, label.mnemonicByte));
        int w = font_.Width(label.text.substr(label.mnemonicByte, label.mnemonicBytes));
        Fill(s, from, y + font_.Ascent() + 1, std::max(1, w), 1, rgb);
    }
}

void SdlBackend::DrawMenuBar(SDL_Surface *s) {
    int barH = BarHeight();
    if (barH == 0) return;
    Fill(s, 0, 0, s->w, barH, kFace);
    for (int i = 0; i < layout_.BarCount(); ++i) {
        Rect r = layout_.BarItem(i);
        bool lit = tracker_.mode() != MenuTracker::Idle && tracker_.barIndex() == i;
        if (lit) Fill(s, r.x, r.y, r.w, r.h, kHighlight);
        int ty = r.y + (r.h - font_.Height()) / 2;
        DrawLabel(s, r.x + layout_.Metrics().barPadding, ty, layout_.BarLabel(i),
                  lit ? kHighlightText : kText);
    }
}

void SdlBackend::DrawPopup(SDL_Surface *s, int popup) {
    if (popup < 0 || popup >= layout_.BarCount()) return;
    Rect p = layout_.Popup(popup);
    Fill(s, p.x, p.y, p.w, p.h, kFace);
    Frame(s, p, kFace, kDark, kLight, kShadow);
    const MenuMetrics &m = layout_.Metrics();
    for (int i = 0; i < layout_.ItemCount(popup); ++i) {
        Rect r = layout_.ItemRect(popup, i);
        const plat::MenuNode &node = layout_.Item(popup, i);
        if (node.separator) {
            int mid = r.y + r.h / 2 - 1;
            Fill(s, r.x + 1, mid, r.w - 2, 1, kShadow);
            Fill(s, r.x + 1, mid + 1, r.w - 2, 1, kLight);
            continue;
        }
        bool lit = tracker_.itemIndex() == i;
        uint32_t ink = lit ? kHighlightText : kText;
        if (lit) Fill(s, r.x, r.y, r.w, r.h, kHighlight);
        if (node.checked) CheckMark(s, r.x + (m.checkColumn - 7) / 2, r.y + (r.h - 7) / 2, ink);
        int ty = r.y + (r.h - font_.Height()) / 2;
        DrawLabel(s, r.x + m.checkColumn, ty, layout_.ItemLabel(popup, i), ink);
    }
}

// ---- Input --------------------------------------------------------------------

void SdlBackend::Handle(const SDL_Event &event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(event.key, event.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT:
            if (modal_ && FocusedEdit()) {
                modal_->composition.clear();
                plat::InputEvent e;
                e.type = plat::InputEvent::Text;
                e.text = event.text.text;
                Queue(e);
            }
            break;
        case SDL_TEXTEDITING:
            if (modal_ && FocusedEdit()) {
                modal_->composition = event.edit.text;
                // SDL counts the cursor in characters.
                int chars = event.edit.start, at = 0;
                const std::string &c = modal_->composition;
                while (chars > 0 && at < static_cast<int>(c.size())) {
                    ++at;
                    while (at < static_cast<int>(c.size()) &&
                           (static_cast<unsigned char>(c[at]) & 0xC0) == 0x80)
                        ++at;
                    --chars;
                }
                modal_->compositionCursor = at;
                RenderModal();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
            Uint32 id =
                event.type == SDL_MOUSEMOTION ? event.motion.windowID : event.button.windowID;
            if (modal_ && modal_->window && id == SDL_GetWindowID(modal_->window))
                HandleModalMouse(event);
            else if (window_ && id == SDL_GetWindowID(window_))
                HandleMainMouse(event);
            break;
        }
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window);
            break;
        case SDL_QUIT: {
            // A signal to end: close, the way the close button does.
            plat::InputEvent e;
            e.type = plat::InputEvent::Close;
            Queue(e);
            break;
        }
        default:
            break;
    }
}

void SdlBackend::HandleKey(const SDL_KeyboardEvent &key, bool down) {
    unsigned vk = VirtualKey(key.keysym.sym, key.keysym.scancode);
    if (vk == 0) return;
    plat::InputEvent e;
    e.type = down ? plat::InputEvent::KeyDown : plat::InputEvent::KeyUp;
    e.vk = vk;
    e.repeat = down && key.repeat != 0;
    if (modal_) {
        // Keys the input method is composing with are its own.
        if (!modal_->composition.empty()) return;
        Queue(e);
        return;
    }
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    MenuResult r = down ? tracker_.KeyDown(vk, alt) : tracker_.KeyUp(vk, alt);
    if (r.changed) RenderMain();
    if (r.close) {
        plat::InputEvent c;
        c.type = plat::InputEvent::Close;
        Queue(c);
    }
    if (r.command) {
        plat::InputEvent c;
        c.type = plat::InputEvent::Command;
        c.id = r.command;
        Queue(c);
    }
    if (r.consumed) return;
    if (down) {
        keyPending_ = true;
        Trace("key %u %u", vk, static_cast<unsigned>(SDL_GetTicks()));
    }
    Queue(e);
}

void SdlBackend::HandleMainMouse(const SDL_Event &event) {
    if (modal_) return;  // the owner of a modal window takes no input
    int x = event.type == SDL_MOUSEMOTION ? event.motion.x : event.button.x;
    int y = event.type == SDL_MOUSEMOTION ? event.motion.y : event.button.y;
    int lx = 0, ly = 0;
    bool inside = ToLogical(window_, scale_, x, y, &lx, &ly);
    int barH = BarHeight();
    if (event.type == SDL_MOUSEMOTION) {
        if (tracker_.MouseMove(lx, ly).changed) RenderMain();
        return;
    }
    if (event.button.button != SDL_BUTTON_LEFT) return;
    plat::InputEvent e;
    e.x = lx;
    e.y = ly - barH;
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        if (!inside) return;
        MenuResult r = tracker_.MouseDown(lx, ly);
        if (r.changed) RenderMain();
        if (r.consumed) return;
        e.type = plat::InputEvent::MouseDown;
        Queue(e);
        return;
    }
    MenuResult r = tracker_.MouseUp(lx, ly);
    if (r.changed) RenderMain();
    if (r.command) {
        plat::InputEvent c;
        c.type = plat::InputEvent::Command;
        c.id = r.command;
        Queue(c);
    }
    // A release outside the client area is not the window's: no capture.
    if (r.consumed || !inside || ly < barH) return;
    e.type = plat::InputEvent::MouseUp;
    Queue(e);
}

void SdlBackend::HandleWindowEvent(const SDL_WindowEvent &event) {
    bool isMain = window_ && event.windowID == SDL_GetWindowID(window_);
    bool isModal = modal_ && modal_->window && event.windowID == SDL_GetWindowID(modal_->window);
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            if (isModal || (isMain && !modal_)) {
                // The open modal's close button goes to it; the owner's is
                // disabled while a modal is open.
                if (isMain && tracker_.Cancel()) RenderMain();
                plat::InputEvent e;
                e.type = plat::InputEvent::Close;
                Queue(e);
            }
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (isMain && renderer_) {
                // A fresh renderer for the new size: SDL 2.26's software
                // renderer on X11 otherwise leaves the old area unshown.
                if (texture_) SDL_DestroyTexture(texture_);
                texture_ = nullptr;
                SDL_DestroyRenderer(renderer_);
                renderer_ = SDL_CreateRenderer(window_, -1, 0);
                if (frame_) SDL_FreeSurface(frame_);
                frame_ = nullptr;
            }
            // fall through
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
            if (isMain) {
                UpdateScale();
                RenderMain();
            }
            if (isModal) RenderModal();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (isMain && tracker_.Cancel()) RenderMain();
            break;
        default:
            break;
    }
}

// ---- Modal windows --------------------------------------------------------------

const plat::ModalControl *SdlBackend::FocusedEdit() const {
    if (!modal_) return nullptr;
    for (const plat::ModalControl &c : modal_->controls)
        if (c.focused && SDL_strcasecmp(c.className.c_str(), "Edit") == 0) return &c;
    return nullptr;
}

void SdlBackend::BuildModal(const plat::ModalView &view) {
    Modal &m = *modal_;
    m.view = view;
    m.controls = view.controls;
    m.box = BoxLayout();
    MeasureFn measure = [this](const std::string &s) {
        return font_.ok() ? font_.Width(s) : 7 * static_cast<int>(s.size());
    };
    if (view.kind == plat::ModalView::MessageBox) {
        // A box sized around its text as this font measures it, with its one
        // button (the core's, when it gives one).
        m.box = LayoutMessageBox(view.textUtf8, view.captionUtf8, font_.ok() ? font_.Height() : 13,
                                 measure);
        plat::ModalControl ok;
        ok.id = IDOK;
        ok.className = "Button";
        ok.textUtf8 = "OK";
        for (const plat::ModalControl &c : view.controls)
            if (SDL_strcasecmp(c.className.c_str(), "Button") == 0) ok = c;
        m.controls.clear();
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
        m.width = view.width;
        m.height = view.height;
        for (const plat::ModalControl &c : m.controls) {
            m.width = std::max(m.width, c.x + c.width);
            m.height = std::max(m.height, c.y + c.height);
        }
    }
    m.width = std::max(1, m.width);
    m.height = std::max(1, m.height);
}

void SdlBackend::ModalOpened(const plat::ModalView &view) {
    ModalClosed();
    if (tracker_.Cancel()) RenderMain();
    modal_ = new Modal;
    BuildModal(view);
    Modal &m = *modal_;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (window_) {
        int wx = 0, wy = 0, ww = 0, wh = 0;
        SDL_GetWindowPosition(window_, &wx, &wy);
        SDL_GetWindowSize(window_, &ww, &wh);
        if (m.box.width > 0) {
            // A message box stands centred over its owner.
            x = wx + (ww - m.width * dpiScale_) / 2;
            y = wy + (wh - m.height * dpiScale_) / 2;
        } else {
            x = wx + view.x * dpiScale_;
            y = wy + (BarHeight() + view.y) * dpiScale_;
        }
    }
    m.window = SDL_CreateWindow(view.captionUtf8.c_str(), x, y, m.width * dpiScale_,
                                m.height * dpiScale_, SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (m.window) {
        if (window_) SDL_SetWindowModalFor(m.window, window_);
        m.renderer = SDL_CreateRenderer(m.window, -1, 0);
        SDL_RaiseWindow(m.window);
        SDL_SetWindowInputFocus(m.window);
    }
    m.nextBlink = NowMs() + kCaretBlinkMs;
    Trace("modal %s at %d,%d size %d x %d", view.captionUtf8.c_str(), x, y, m.width, m.height);
    RenderModal();
    UpdateTextInput();
}

void SdlBackend::ModalChanged(const plat::ModalView &view) {
    if (!modal_) {
        ModalOpened(view);
        return;
    }
    int oldW = modal_->width, oldH = modal_->height;
    BuildModal(view);
    if (modal_->window && (oldW != modal_->width || oldH != modal_->height))
        SDL_SetWindowSize(modal_->window, modal_->width * dpiScale_, modal_->height * dpiScale_);
    if (modal_->window) SDL_SetWindowTitle(modal_->window, view.captionUtf8.c_str());
    modal_->caretOn = true;
    modal_->nextBlink = NowMs() + kCaretBlinkMs;
    RenderModal();
    UpdateTextInput();
}

void SdlBackend::ModalClosed() {
    if (!modal_) return;
    if (SDL_IsTextInputActive()) SDL_StopTextInput();
    if (modal_->texture) SDL_DestroyTexture(modal_->texture);
    if (modal_->renderer) SDL_DestroyRenderer(modal_->renderer);
    if (modal_->window) SDL_DestroyWindow(modal_->window);
    if (modal_->frame) SDL_FreeSurface(modal_->frame);
    delete modal_;
    modal_ = nullptr;
    Trace("modal-closed");
    if (window_ && shown_) {
        // The owner is active again, as on Windows; without a window
        // manager nobody else would hand it the keyboard back.
        SDL_RaiseWindow(window_);
        SDL_SetWindowInputFocus(window_);
        RenderMain();
    }
}

void SdlBackend::UpdateTextInput() {
    const plat::ModalControl *edit = FocusedEdit();
    if (edit && modal_->window) {
        SDL_Rect r = {edit->x * dpiScale_, edit->y * dpiScale_, edit->width * dpiScale_,
                      edit->height * dpiScale_};
        SDL_SetTextInputRect(&r);
        if (!SDL_IsTextInputActive()) SDL_StartTextInput();
    } else if (SDL_IsTextInputActive()) {
        SDL_StopTextInput();
    }
}

int SdlBackend::ModalHit(int x, int y) const {
    for (size_t i = 0; i < modal_->controls.size(); ++i) {
        const plat::ModalControl &c = modal_->controls[i];
        if (Rect{c.x, c.y, c.width, c.height}.Contains(x, y)) return static_cast<int>(i);
    }
    return -1;
}

void SdlBackend::HandleModalMouse(const SDL_Event &event) {
    Modal &m = *modal_;
    int x = event.type == SDL_MOUSEMOTION ? event.motion.x : event.button.x;
    int y = event.type == SDL_MOUSEMOTION ? event.motion.y : event.button.y;
    int lx = 0, ly = 0;
    ToLogical(m.window, m.scale, x, y, &lx, &ly);
    int hit = ModalHit(lx, ly);
    if (event.type == SDL_MOUSEMOTION) {
        bool inside = m.pressed >= 0 && hit == m.pressed;
        if (m.pressed >= 0 && inside != m.pressedInside) {
            m.pressedInside = inside;
            RenderModal();
        }
        return;
    }
    if (event.button.button != SDL_BUTTON_LEFT) return;
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        if (hit >= 0 && SDL_strcasecmp(m.controls[hit].className.c_str(), "Button") == 0) {
            m.pressed = hit;
            m.pressedInside = true;
            RenderModal();
        }
        return;
    }
    // A button is pressed when the mouse is released over it.
    int pressed = m.pressed;
    m.pressed = -1;
    m.pressedInside = false;
    if (pressed >= 0) {
        RenderModal();
        if (hit == pressed) {
            plat::InputEvent e;
            e.type = plat::InputEvent::ModalButton;
            e.id = static_cast<UINT>(m.controls[pressed].id);
            Queue(e);
        }
    }
}

void SdlBackend::RenderModal() {
    if (!modal_ || !modal_->window || !modal_->renderer) return;
    Modal &m = *modal_;
    int w = 0, h = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(m.window, &w, &h);
    SDL_GetRendererOutputSize(m.renderer, &ow, &oh);
    double ratio = w > 0 && ow > 0 ? static_cast<double>(ow) / w : 1.0;
    int scale = std::max(1, static_cast<int>(dpiScale_ * ratio + 0.01));
    m.scale = scale;
    int lw = std::max(1, (ow + scale - 1) / scale);
    int lh = std::max(1, (oh + scale - 1) / scale);
    if (!m.frame || m.frame->w != lw || m.frame->h != lh) {
        if (m.frame) SDL_FreeSurface(m.frame);
        if (m.texture) SDL_DestroyTexture(m.texture);
        m.frame = NewFrame(lw, lh);
        m.texture = SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_RGB888,
                                      SDL_TEXTUREACCESS_STREAMING, lw, lh);
    }
    if (!m.frame || !m.texture) return;
    SDL_Surface *s = m.frame;
    Fill(s, 0, 0, lw, lh, kFace);
    if (!m.box.lines.empty()) {
        int y = m.box.textY;
        for (const std::string &line : m.box.lines) {
            font_.Draw(s, m.box.textX, y, line, kText);
            y += m.box.lineHeight;
        }
    }
    for (size_t i = 0; i < m.controls.size(); ++i) {
        const plat::ModalControl &c = m.controls[i];
        if (SDL_strcasecmp(c.className.c_str(), "Button") == 0)
            DrawButton(s, c, m.pressed == static_cast<int>(i) && m.pressedInside);
        else if (SDL_strcasecmp(c.className.c_str(), "Edit") == 0)
            DrawEdit(s, c);
        else
            DrawStatic(s, c);
    }
    SDL_UpdateTexture(m.texture, nullptr, s->pixels, s->pitch);
    SDL_SetRenderDrawColor(m.renderer, kFace >> 16, (kFace >> 8) & 0xFF, kFace & 0xFF, 255);
    SDL_RenderClear(m.renderer);
    SDL_Rect dst = {0, 0, lw * scale, lh * scale};
    SDL_RenderCopy(m.renderer, m.texture, nullptr, &dst);
    SDL_RenderPresent(m.renderer);
}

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
    Label label = ParseLabel(c.textUtf8);
    int tw = font_.Width(label.text);
    int tx = r.x + (r.w - tw) / 2 + (pushed ? 1 : 0);
    int ty = r.y + (r.h - font_.Height()) / 2 + (pushed ? 1 : 0);
    SDL_Rect clip = {r.x + 2, r.y + 2, r.w - 4, r.h - 4};
    SDL_SetClipRect(s, &clip);
    DrawLabel(s, tx, ty, label, kText);
    SDL_SetClipRect(s, nullptr);
    if (c.focused) DottedRect(s, Rect{r.x + 3, r.y + 3, r.w - 6, r.h - 6}, kDark);
}

void SdlBackend::DrawStatic(SDL_Surface *s, const plat::ModalControl &c) {
    MeasureFn measure = [this](const std::string &t) { return font_.Width(t); };
    SDL_Rect clip = {c.x, c.y, c.width, c.height};
    SDL_SetClipRect(s, &clip);
    int y = c.y;
    for (const std::string &line : WrapText(c.textUtf8, c.width, measure)) {
        font_.Draw(s, c.x, y, line, kText);
        y += font_.Height();
    }
    SDL_SetClipRect(s, nullptr);
}

void SdlBackend::DrawEdit(SDL_Surface *s, const plat::ModalControl &c) {
    Modal &m = *modal_;
    Rect r{c.x, c.y, c.width, c.height};
    Fill(s, r.x, r.y, r.w, r.h, kWindow);
    Frame(s, r, kShadow, kLight, kDark, kFace);
    Rect inner{r.x + 2, r.y + 2, r.w - 4, r.h - 4};
    const int kMargin = 1;
    int innerW = inner.w - 2 * kMargin;
    MeasureFn measure = [this](const std::string &t) { return font_.Width(t); };
    bool focused = c.focused;
    EditView v = LayoutEdit(c.textUtf8, c.selStart, c.selEnd, focused ? m.composition : "",
                            m.compositionCursor, innerW, m.editScroll, measure);
    m.editScroll = v.scroll;
    int ox = inner.x + kMargin - v.scroll;
    int ty = inner.y + (inner.h - font_.Height()) / 2;
    SDL_Rect clip = {inner.x, inner.y, inner.w, inner.h};
    SDL_SetClipRect(s, &clip);
    font_.Draw(s, ox, ty, v.shown, kText);
    if (focused && v.selToX > v.selFromX) {
        // The selection: highlight, and the same text again in its colour.
        SDL_Rect sel = {ox + v.selFromX, ty, v.selToX - v.selFromX, font_.Height()};
        SDL_Rect both;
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
