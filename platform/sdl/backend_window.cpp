// The main window: its size and stretch, the menu bar's place above the
// client area, and the whole picture shown at each present.
#include <algorithm>
#include <cstring>
#include <ctime>

#include "platform/sdl/classic_look.h"
#include "platform/sdl/scaling.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/x11_errors.h"
#include "platform/sdl/x11_window.h"

namespace sdlplat {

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
    if (canvas_.frame) width = std::max(width, canvas_.frame->w);
    layout_.Build(bar_, measure_, m, width);
    barDirty_ = true;
}

void SdlBackend::WindowCreated(const plat::WindowInfo &info) {
    info_ = info;
    clientW_ = info.clientWidth;
    clientH_ = info.clientHeight;
    RelayoutMenu();
    int contentW = ContentWidth();
    int contentH = ContentHeight();
    dpiScale_ = DensityScale(contentW, contentH);
    if (!display_.Live()) return;
    window_ = SDL_CreateWindow(info.titleUtf8.c_str(), SDL_WINDOWPOS_UNDEFINED,
                               SDL_WINDOWPOS_UNDEFINED, contentW * dpiScale_, contentH * dpiScale_,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return;
    // At once: the display may break at any call from here on.
    SurviveDisplayLoss(window_);
    display_.Track(&window_, &renderer_);
    WatchMainWindow(X11WindowId(window_));
    if (!window_) return;
    // Never smaller than the game, so that the menu bar's titles keep their
    // one line.
    SDL_SetWindowMinimumSize(window_, contentW * dpiScale_, contentH * dpiScale_);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!display_.Live()) return;
    SetLegacyTitle(window_, info.titleUtf8);
    SetProgramIcon(window_);
}

void SdlBackend::SetProgramIcon(SDL_Window *window) {
    // The icon the main window's class registered, as the core decoded it.
    if (info_.iconPixels.empty() || info_.iconSize <= 0) return;
    SDL_Surface *s =
        SDL_CreateRGBSurfaceWithFormatFrom(info_.iconPixels.data(), info_.iconSize, info_.iconSize,
                                           32, info_.iconSize * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
    SetIconSizes(window, ProgramIcons());
}

void SdlBackend::WindowDestroyed() {
    // A window that can no longer be used is left as it is, its pixels too.
    if (window_ && renderer_) {
        push_.Release();
        canvas_.Free();
    }
    display_.Destroy(&window_, &renderer_);
    Trace("window-destroyed %u", static_cast<unsigned>(NowMs()));
    shown_ = false;
    tracker_.Cancel();
}

void SdlBackend::ResizeForContent() {
    if (!window_) return;
    int w = ContentWidth() * dpiScale_;
    int h = ContentHeight() * dpiScale_;
    SDL_SetWindowMinimumSize(window_, w, h);
    if (!centred_) SDL_SetWindowSize(window_, w, h);
}

int SdlBackend::ContentWidth() const {
    return std::max(1, clientW_);
}

int SdlBackend::ContentHeight() const {
    return std::max(1, BarHeight() + clientH_);
}

void SdlBackend::UpdateScale() {
    if (!window_ || !renderer_) return;
    // Maximized or full screen, the picture takes the largest whole scale
    // that fits, centred; otherwise the density's, anchored top left.
    centred_ = (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN |
                                               SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
    scale_ = centred_ ? FittingScale(renderer_, ContentWidth(), ContentHeight())
                      : DeviceScale(window_, renderer_, dpiScale_);
}

void SdlBackend::ToggleFullScreen() {
    if (!window_) return;
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool SdlBackend::FitCanvas() {
    return centred_ ? canvas_.FitOutput(renderer_, scale_, ContentWidth(), ContentHeight())
                    : canvas_.FitOutput(renderer_, scale_);
}

namespace {

unsigned long long ThreadCpuNs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<unsigned long long>(ts.tv_sec) * 1000000000ULL + ts.tv_nsec;
}

}  // namespace

void SdlBackend::Present(const plat::Surface &client) {
    unsigned long long cpuAtStart = trace_ ? ThreadCpuNs() : 0;
    bool sameSize = client.width == clientW_ && client.height == clientH_;
    if (client.pixels && client.width > 0 && client.height > 0) {
        clientW_ = client.width;
        clientH_ = client.height;
    }
    if (!window_ || !display_.Live()) return;
    if (!shown_) {
        SDL_ShowWindow(window_);
        shown_ = true;
        UpdateScale();
        RenderMain();
        timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        Trace("first-present %lld", static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
    } else if (!sameSize || !ShowChange(client)) {
        RenderMain();
    }
    if (keyPending_) {
        keyPending_ = false;
        Trace("present %u", static_cast<unsigned>(SDL_GetTicks()));
    }
    if (trace_) {
        ++presents_;
        presentCpuNs_ += ThreadCpuNs() - cpuAtStart;
    }
    Trace("frame %u", static_cast<unsigned>(SDL_GetTicks()));
}

void SdlBackend::MenuChanged(const std::vector<plat::MenuNode> &bar) {
    int oldHeight = BarHeight();
    if (!widgets::SameShape(bar, bar_)) tracker_.Cancel();
    bar_ = bar;
    RelayoutMenu();
    if (BarHeight() != oldHeight) ResizeForContent();
    if (shown_) RenderMain();
}

namespace {

// The software renderer draws straight into the window's surface, which
// keeps its pixels from one present to the next: a stretched copy of the
// changed part alone is then enough. Others may not keep them.
bool KeepsPicture(SDL_Renderer *renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && std::strcmp(info.name, "software") == 0;
}

}  // namespace

bool SdlBackend::ShowChange(const plat::Surface &client) {
    if (!client.pixels || !renderer_) return false;
    // The bar, a lit menu and a popup over the client area are drawn into
    // the frame: while they show, the whole window is composed there.
    bool fits = centred_ ? canvas_.Fits(renderer_, scale_, ContentWidth(), ContentHeight())
                         : canvas_.Fits(renderer_, scale_);
    if (!fits || barDirty_ || barWasLit_ || tracker_.mode() != MenuTracker::Idle) return false;
    int barH = BarHeight();
    SDL_Rect part = {client.changedX, client.changedY, client.changedWidth, client.changedHeight};
    SDL_Rect visible = {0, 0, std::min(client.width, canvas_.frame->w),
                        std::min(client.height, canvas_.frame->h - barH)};
    // Nothing changed where it can be seen: the window already shows it.
    if (!SDL_IntersectRect(&part, &visible, &part)) return true;
    part = shownClient_.Differing(client, part);
    if (part.w <= 0 || part.h <= 0) return true;
    shownClient_.Shown(client, part);
    int pitch = client.width * static_cast<int>(sizeof(uint32_t));
    bool software = KeepsPicture(renderer_);
    // At 1x the client area's own pixels go to the window as they are. The
    // texture and the window's surface are then behind for that part,
    // which the software renderer never shows again before a whole present
    // renews them.
    if (software && scale_ == 1) {
        Picture pixels = {client.pixels, client.width, client.height, pitch,
                          SDL_PIXELFORMAT_RGB888};
        SDL_Point at = {canvas_.origin.x + part.x, canvas_.origin.y + barH + part.y};
        if (push_.Push(window_, pixels, part, at)) return true;
    }
    const uint32_t *first = client.pixels + static_cast<size_t>(part.y) * client.width + part.x;
    part.y += barH;
    canvas_.Upload(part, first, pitch);
    if (software) {
        // Only the changed part goes to the screen.
        SDL_Rect shown = canvas_.DrawTexturePart(renderer_, scale_, part);
        if (!push_.Push(window_, WindowSurfacePicture(window_), shown, {shown.x, shown.y}))
            SDL_UpdateWindowSurfaceRects(window_, &shown, 1);
    } else {
        canvas_.ShowTexture(renderer_, scale_);
    }
    return true;
}

void SdlBackend::RenderMain() {
    if (!window_ || !renderer_ || !shown_ || !display_.Live()) return;
    if (FitCanvas()) {
        barDirty_ = true;
        RelayoutMenu();  // popups stay inside the new width
    }
    if (!canvas_.ok()) return;
    plat::Surface client;
    if (!plat::MainClientArea(&client)) client = plat::Surface();
    SDL_Surface *frame = canvas_.frame;
    int lw = frame->w, lh = frame->h;
    int barH = BarHeight();
    // The client area, anchored at the top left; beyond it the class background.
    int rows = std::max(0, std::min(client.height, lh - barH));
    int cols = std::min(client.width, lw);
    Fill(frame, cols, barH, lw - cols, lh - barH, info_.backgroundColour);
    Fill(frame, 0, barH + rows, cols, lh - barH - rows, info_.backgroundColour);
    auto *base = static_cast<uint8_t *>(frame->pixels);
    for (int y = 0; y < rows; ++y)
        std::memcpy(base + static_cast<size_t>(barH + y) * frame->pitch,
                    client.pixels + static_cast<size_t>(y) * client.width, cols * sizeof(uint32_t));
    // The bar keeps its pixels from one present to the next unless it changed.
    bool menuLit = tracker_.mode() != MenuTracker::Idle;
    if (barDirty_ || menuLit || barWasLit_) DrawMenuBar(frame);
    barDirty_ = false;
    barWasLit_ = menuLit;
    if (tracker_.mode() == MenuTracker::PopupOpen) DrawPopup(frame, tracker_.barIndex());
    // The copy covers the whole output, so no clear.
    canvas_.Show(renderer_, scale_);
    shownClient_.Shown(client, {0, 0, cols, rows});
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
                canvas_.Free();
                SDL_DestroyRenderer(renderer_);
                renderer_ = SDL_CreateRenderer(window_, -1, 0);
            }
            // fall through
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            if (isMain) {
                UpdateScale();
                RenderMain();
                // The game paints again, as Windows asks it to; a resize
                // erases first, as its class's CS_HREDRAW | CS_VREDRAW ask.
                if (event.event != SDL_WINDOWEVENT_SHOWN) {
                    plat::InputEvent e;
                    e.type = plat::InputEvent::Exposed;
                    e.id = event.event == SDL_WINDOWEVENT_SIZE_CHANGED ? 1 : 0;
                    Queue(e);
                }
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

}  // namespace sdlplat
