// Time, and the wait for input that also blinks the caret of an open dialog;
// a display that breaks meanwhile ends the program.
#include <ctime>

#include "platform/sdl/end_signals.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/x11_input.h"

namespace sdlplat {

uint32_t SdlBackend::NowMs() {
    return SDL_GetTicks();
}

int64_t SdlBackend::UnixSeconds() {
    return static_cast<int64_t>(std::time(nullptr));
}

void SdlBackend::QueueEnd(bool windowGone) {
    if (endQueued_) return;
    endQueued_ = true;
    Trace("end %u %s", static_cast<unsigned>(NowMs()), windowGone ? "window-gone" : "asked");
    // What is still to come (open modals ending, the settings written) needs
    // no display; the windows go with the process.
    display_.Ending();
    plat::InputEvent e;
    e.type = plat::InputEvent::End;
    e.id = windowGone ? 1 : 0;
    Queue(e);
}

void SdlBackend::WaitWithoutDisplay(uint32_t deadline) {
    // Nothing but time can come now; the end was asked for already.
    const int32_t kSlice = 10;
    if (deadline != plat::kNoDeadline)
        Trace("wait-without-display %d",
              static_cast<int>(static_cast<int32_t>(deadline - NowMs())));
    for (;;) {
        int32_t left =
            deadline == plat::kNoDeadline ? kSlice : static_cast<int32_t>(deadline - NowMs());
        if (left <= 0 || queued_) return;
        SDL_Delay(static_cast<Uint32>(left < kSlice ? left : kSlice));
        if (deadline == plat::kNoDeadline) return;
    }
}

void SdlBackend::Nap(uint32_t ms) {
    uint32_t deadline = NowMs() + ms;
    for (;;) {
        if (EndSignalled()) QueueEnd(false);
        int32_t left = static_cast<int32_t>(deadline - NowMs());
        if (left <= 0 || endQueued_) return;
        if (!display_.Live()) {
            QueueEnd(false);
            return;
        }
        int got = X11Nap(window_, EndWakeFd(), left);
        if (got == kX11HungUp) display_.HungUp();
        // Input waits for the pause to end; a window destroyed meanwhile
        // ends the program at once.
        if (got == 1) DestroyedElsewhere(display_.DestroyedInQueue());
    }
}

bool SdlBackend::InputMayBeWaiting() const {
    // SDL's own queue holds what other threads pushed; controllers are read
    // by the pump alone.
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || SDL_NumJoysticks() > 0 ||
           X11InputPending(window_);
}

void SdlBackend::HandleQueuedEvents() {
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        Handle(event);
}

void SdlBackend::Pump() {
    // A pump reads the socket, and Xlib would meet a hang-up there.
    if (!display_.Connected()) return;
    SDL_PumpEvents();
    devices_.Looked(NowMs());
}

void SdlBackend::PumpAndHandle() {
    Pump();
    HandleQueuedEvents();
}

namespace {

// While controllers are attached only SDL's pump reads them, so it runs at
// least this often (SDL's own wait would pump every millisecond).
const int kControllerPumpMs = 10;

}  // namespace

void SdlBackend::WaitForEvents(int timeout) {
    bool controllers = SDL_NumJoysticks() > 0;
    if (controllers && (timeout < 0 || timeout > kControllerPumpMs)) timeout = kControllerPumpMs;
    // SDL's own wait off X11.
    int got = X11WaitForInput(window_, EndWakeFd(), timeout, devices_.fd());
    if (got < 0) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeout)) {
            // The wait pumped just now: the rest of what it read is queued.
            Handle(event);
            HandleQueuedEvents();
        }
        return;
    }
    if (got == kX11HungUp) {
        display_.HungUp();
        return;
    }
    // A device that came is seen by SDL's pump, now or at one of the looks
    // that follow.
    if (got > 0 || devices_.Take(NowMs()) || controllers) PumpAndHandle();
}

void SdlBackend::Wait(uint32_t deadline) {
    queued_ = false;
    if (display_.Live() && InputMayBeWaiting()) PumpAndHandle();
    for (;;) {
        // The display hung up, or the signal's event is still on its way
        // into the queue: the program ends.
        if (!display_.Live() || EndSignalled()) QueueEnd(false);
        if (queued_) return;
        if (!display_.Live()) {
            WaitWithoutDisplay(deadline);
            return;
        }
        uint32_t now = NowMs();
        int timeout = plat::WaitTimeoutMs(deadline, now);
        if (timeout == 0) return;
        // No limit of its own: the display's hang-up and an end signal both
        // wake the wait.
        if (modal_ && FocusedEdit() &&
            widgets::BlinkCaret(now, &modal_->caretOn, &modal_->nextBlink, &timeout))
            RenderModal();
        if (uint32_t look = devices_.NextLook()) {
            int32_t toLook = static_cast<int32_t>(look - now);
            if (toLook <= 0) {
                PumpAndHandle();
                continue;
            }
            if (timeout < 0 || toLook < timeout) timeout = toLook;
        }
        // The speaker closes its device after a quiet moment.
        int rest = speaker_.Rest(now);
        if (rest >= 0 && (timeout < 0 || rest < timeout)) timeout = rest;
        if (uint32_t repeat = gamepads_.NextRepeat()) {
            int32_t toRepeat = static_cast<int32_t>(repeat - now);
            if (toRepeat <= 0) {
                gamepads_.Repeat(now);
                continue;  // the repeat is queued input
            }
            if (timeout < 0 || toRepeat < timeout) timeout = toRepeat;
        }
        WaitForEvents(timeout);
    }
}

void SdlBackend::Sleep(uint32_t ms) {
    Trace("sleep %u", static_cast<unsigned>(ms));
    // Cut short when the program is asked to end: the rest of the pause
    // would only delay that.
    Nap(ms);
}

}  // namespace sdlplat
