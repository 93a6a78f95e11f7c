// The main window: its size with the frame it draws itself, the picture the
// program presents (only the part that changed goes to the canvas), and what
// is drawn when: the window on the canvas, a popup menu or a modal window on
// the layer above it, so that neither has to draw the other again.
#include <algorithm>

#include "platform/core/formats.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_look.h"
#include "platform/widgets/look.h"

namespace webplat {

using namespace widgets;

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
        for (int y = 0; y < kIcon; ++y)
            for (int x = 0; x < kIcon; ++x)
                icon_[y * kIcon + x] = pixels[(y * size / kIcon) * size + x * size / kIcon];
    }
    RelayoutMenu();
}

void WebBackend::WindowDestroyed() {
    created_ = false;
    windowDrawn_ = false;
    shown_ = false;
    tracker_.Cancel();
    PageHideLayer();
    TellKeyMode();
}

// Keeps what the canvas is to show: all of it the first time or after a
// change of size, else the part that changed.
void WebBackend::KeepClient(const plat::Surface &client) {
    size_t w = static_cast<size_t>(client.width);
    if (!shown_ || client.width != clientW_ || client.height != clientH_) {
        clientW_ = client.width;
        clientH_ = client.height;
        client_.assign(client.pixels, client.pixels + w * static_cast<size_t>(client.height));
        return;
    }
    for (int y = client.changedY; y < client.changedY + client.changedHeight; ++y) {
        const uint32_t *from = client.pixels + static_cast<size_t>(y) * w + client.changedX;
        std::copy(from, from + client.changedWidth,
                  client_.begin() + static_cast<ptrdiff_t>(y * w + client.changedX));
    }
}

// The part of `changed` where the surface differs from what the canvas
// holds: the core's changed part bounds the copies that differ, and those
// may repaint many pixels as they were.
Rect WebBackend::Differing(const plat::Surface &client, Rect changed) const {
    size_t w = static_cast<size_t>(client.width);
    auto same = [&](int x, int y) { return client.pixels[y * w + x] == client_[y * w + x]; };
    auto rowSame = [&](int y) {
        for (int x = changed.x; x < changed.x + changed.w; ++x)
            if (!same(x, y)) return false;
        return true;
    };
    auto columnSame = [&](int x) {
        for (int y = changed.y; y < changed.y + changed.h; ++y)
            if (!same(x, y)) return false;
        return true;
    };
    while (changed.h > 0 && rowSame(changed.y)) {
        ++changed.y;
        --changed.h;
    }
    while (changed.h > 0 && rowSame(changed.y + changed.h - 1)) --changed.h;
    if (changed.h == 0) return Rect{};
    while (columnSame(changed.x)) {
        ++changed.x;
        --changed.w;
    }
    while (columnSame(changed.x + changed.w - 1)) --changed.w;
    return changed;
}

void WebBackend::Present(const plat::Surface &client) {
    bool whole = !windowDrawn_;
    Rect changed{client.changedX, client.changedY, client.changedWidth, client.changedHeight};
    if (client.pixels && client.width > 0 && client.height > 0) {
        bool resized = client.width != clientW_;
        if (shown_ && !resized && client.height == clientH_ && changed.w > 0 && changed.h > 0)
            changed = Differing(client, changed);
        KeepClient(client);
        if (resized) {
            RelayoutMenu();
            whole = true;
        }
    }
    // The window appears with its first picture, as the native one does.
    shown_ = true;
    if (whole) {
        Render();
    } else if (changed.w > 0 && changed.h > 0) {
        // Only that part of the client area: the frame, the bar and what
        // stands on the layer above stay as they are.
        PageDrawOnWindow();
        PagePixels(client_.data(), clientW_, changed.x, changed.y, changed.w, changed.h,
                   kBorder + changed.x, ClientTop() + changed.y);
    }
    PagePresented();
}

void WebBackend::MenuChanged(const std::vector<plat::MenuNode> &bar) {
    if (!SameShape(bar, bar_)) tracker_.Cancel();
    bar_ = bar;
    RelayoutMenu();
    Render();
    TellKeyMode();
}

void WebBackend::Render() {
    DrawWindow();
    DrawOverlay();
}

void WebBackend::DrawWindow() {
    if (!created_ || !shown_) return;
    int w = WindowWidth(), h = WindowHeight();
    PageDrawOnWindow();
    PageResize(w, h);
    PageFill(0, 0, w, h, kFace);
    DrawWindowFrame(Rect{0, 0, w, h}, info_.titleUtf8, modal_ == nullptr);
    DrawMenuBar();
    PagePixels(client_.data(), clientW_, 0, 0, clientW_, clientH_, kBorder, ClientTop());
    windowDrawn_ = true;
}

void WebBackend::DrawOverlay() {
    if (!created_ || !shown_) return;
    if (tracker_.mode() == MenuTracker::PopupOpen && tracker_.barIndex() >= 0 &&
        tracker_.barIndex() < layout_.BarCount()) {
        Rect p = layout_.Popup(tracker_.barIndex());
        PageDrawOnLayer(kBorder + p.x, kBorder + kCaption + p.y, p.w, p.h);
        DrawPopup(tracker_.barIndex());
    } else if (modal_) {
        PlaceModal();
        Rect f = ModalFrame();
        PageDrawOnLayer(f.x, f.y, f.w, f.h);
        DrawModal();
    } else {
        PageHideLayer();
    }
    PageDrawOnWindow();
}

void WebBackend::DrawWindowFrame(const Rect &outer, const std::string &caption, bool active) {
    Frame(outer, kFace, kDark, kLight, kShadow);
    Rect bar{outer.x + kBorder, outer.y + kBorder, outer.w - 2 * kBorder, kCaption};
    uint32_t back = active ? kCaptionActive : kCaptionInactive;
    PageFill(bar.x, bar.y, bar.w, bar.h - 1, back);
    int textX = bar.x + 3;
    if (!icon_.empty() && &caption == &info_.titleUtf8) {
        // The icon's transparent pixels take the caption's colour.
        std::vector<uint32_t> shown(icon_.size());
        for (size_t i = 0; i < icon_.size(); ++i)
            shown[i] = (icon_[i] >> 24) >= 0x80 ? icon_[i] & 0xFFFFFF : back;
        PagePixels(shown.data(), kIcon, 0, 0, kIcon, kIcon, bar.x + 1, bar.y + 1);
        textX = bar.x + kIcon + 4;
    }
    Rect close = CloseBox(outer);
    PageClip(textX, bar.y, std::max(0, close.x - 2 - textX), bar.h);
    PageText(textX, bar.y + (bar.h - 1 - PageFontHeight()) / 2, caption,
             active ? kCaptionText : kCaptionTextInactive);
    PageUnclip();
    DrawCloseBox(outer);
}

}  // namespace webplat
