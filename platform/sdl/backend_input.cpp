// Keys, typed text and the mouse, routed to the menu bar, the main window
// or the open modal window.
#include <vector>

#include "platform/sdl/end_signals.h"
#include "platform/sdl/keymap.h"
#include "platform/sdl/scaling.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/x11_window.h"

namespace sdlplat {

namespace {

// Text SDL gave, freed.
std::string Taken(char *text) {
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

}  // namespace

// SDL waits for a selection's owner to answer through the display.
std::string SdlBackend::ClipboardText() {
    if (!display_.Connected()) return std::string();
    return Taken(SDL_GetClipboardText());
}

void SdlBackend::SetClipboardText(const std::string &utf8) {
    if (display_.Live()) SDL_SetClipboardText(utf8.c_str());
}

std::string SdlBackend::PrimarySelectionText() {
    if (!display_.Connected()) return std::string();
    return Taken(SDL_GetPrimarySelectionText());
}

void SdlBackend::SetPrimarySelectionText(const std::string &utf8) {
    if (display_.Live()) SDL_SetPrimarySelectionText(utf8.c_str());
}

void SdlBackend::Queue(const plat::InputEvent &event) {
    queued_ = true;
    plat::QueueInput(event);
}

void SdlBackend::Handle(const SDL_Event &event) {
    if (gamepads_.Handle(event)) return;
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
        case SDL_QUIT:
            QueueEnd(false);
            break;
        case SDL_SYSWMEVENT:
            // The program destroys its own windows only after it has let
            // go of them: a window still watched went by another's hand.
            DestroyedElsewhere(DestroyedWindow(event.syswm.msg));
            break;
        default:
            if (event.type != 0 && event.type == EndEventType()) QueueEnd(false);
            break;
    }
}

void SdlBackend::DestroyedElsewhere(unsigned long id) {
    SDL_Window **slot = display_.DestroyedElsewhere(id);
    if (!slot) return;
    if (slot == &window_) {
        // As on Windows when another program destroys the window: the
        // program's own destroy path runs.
        QueueEnd(true);
    } else if (modal_ && slot == &modal_->window) {
        PressDefaultButton();
    }
}

void SdlBackend::HandleKey(const SDL_KeyboardEvent &key, bool down) {
    unsigned vk = VirtualKey(key.keysym.sym, key.keysym.scancode);
    if (vk == 0) return;
    KeyInput(vk, down, down && key.repeat != 0, (key.keysym.mod & KMOD_ALT) != 0);
}

void SdlBackend::KeyInput(unsigned vk, bool down, bool repeat, bool alt) {
    plat::InputEvent e;
    e.type = down ? plat::InputEvent::KeyDown : plat::InputEvent::KeyUp;
    e.vk = vk;
    e.repeat = repeat;
    if (!e.repeat) Trace("present-cpu %llu %llu", presents_, presentCpuNs_);
    if (modal_) {
        // Keys the input method is composing with are its own.
        if (!modal_->composition.empty()) return;
        Queue(e);
        return;
    }
    const unsigned kF11 = 0x7A, kReturn = 0x0D;
    if (down && !repeat && tracker_.mode() == MenuTracker::Idle &&
        (vk == kF11 || (alt && vk == kReturn))) {
        // Full screen on and off, keys the game has no use for. The bar
        // still sees the key, so that Alt let go does not open it.
        tracker_.KeyDown(vk, alt);
        ToggleFullScreen();
        return;
    }
    MenuResult r = down ? tracker_.KeyDown(vk, alt) : tracker_.KeyUp(vk, alt);
    if (r.changed) RenderMain();
    for (const plat::InputEvent &c : widgets::MenuEvents(r)) Queue(c);
    if (r.consumed) return;
    if (down) {
        keyPending_ = true;
        Trace("key %u %u", vk, static_cast<unsigned>(SDL_GetTicks()));
    }
    Queue(e);
}

void SdlBackend::TakeKeysBeforeModal() {
    Trace("modal-opening");
    Pump();
    // Keys, and the mouse on the main window's menu bar, in the order they
    // came; the rest goes back into the queue in its own order.
    std::vector<SDL_Event> rest;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
            Handle(event);
        else if (!MenuMouseBeforeModal(event))
            rest.push_back(event);
    }
    if (!rest.empty())
        SDL_PeepEvents(rest.data(), static_cast<int>(rest.size()), SDL_ADDEVENT, 0, 0);
}

bool SdlBackend::MenuMouseBeforeModal(const SDL_Event &event) {
    bool button = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
    bool motion = event.type == SDL_MOUSEMOTION;
    if (!window_ || !(button || motion)) return false;
    if ((motion ? event.motion.windowID : event.button.windowID) != SDL_GetWindowID(window_))
        return false;
    if (button && event.button.button != SDL_BUTTON_LEFT) return true;
    int lx = 0, ly = 0;
    WindowToLogical(window_, scale_, canvas_.origin, motion ? event.motion.x : event.button.x,
                    motion ? event.motion.y : event.button.y, &lx, &ly);
    MenuResult r = motion                              ? tracker_.MouseMove(lx, ly)
                   : event.type == SDL_MOUSEBUTTONDOWN ? tracker_.MouseDown(lx, ly)
                                                       : tracker_.MouseUp(lx, ly);
    if (r.changed) RenderMain();
    for (const plat::InputEvent &c : widgets::MenuEvents(r)) Queue(c);
    // A click the menu did not take was on the client area, which the box
    // about to open keeps from the main window.
    return true;
}

void SdlBackend::HandleMainMouse(const SDL_Event &event) {
    if (modal_) return;  // the owner of a modal window takes no input
    int x = event.type == SDL_MOUSEMOTION ? event.motion.x : event.button.x;
    int y = event.type == SDL_MOUSEMOTION ? event.motion.y : event.button.y;
    int lx = 0, ly = 0;
    bool inside = WindowToLogical(window_, scale_, canvas_.origin, x, y, &lx, &ly);
    // Full screen or maximized, the surround around the picture is no one's.
    if (canvas_.frame) inside = inside && lx < canvas_.frame->w && ly < canvas_.frame->h;
    inside = inside && lx >= 0 && ly >= 0;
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
    for (const plat::InputEvent &c : widgets::MenuEvents(r)) Queue(c);
    // A release outside the client area is not the window's: no capture.
    if (r.consumed || !inside || ly < barH) return;
    e.type = plat::InputEvent::MouseUp;
    Queue(e);
}

}  // namespace sdlplat
