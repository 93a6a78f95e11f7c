// Time, and the wait for input that also blinks the caret of an open dialog;
// a display that breaks meanwhile ends the program.
#include <ctime>

#include "platform/sdl/end_signals.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/x11_errors.h"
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
    plat::InputEvent e;
    e.type = plat::InputEvent::End;
    e.id = windowGone ? 1 : 0;
    Queue(e);
}

void SdlBackend::WaitWithoutDisplay(uint32_t deadline) {
    // Nothing but time can come now; the end was asked for already.
    const int32_t kSlice = 10;
    for (;;) {
        int32_t left =
            deadline == plat::kNoDeadline ? kSlice : static_cast<int32_t>(deadline - NowMs());
        if (left <= 0 || queued_) return;
        SDL_Delay(static_cast<Uint32>(left < kSlice ? left : kSlice));
        if (deadline == plat::kNoDeadline) return;
    }
}

namespace {

// No wait is longer than this: a display that has gone is seen within it,
// and SDL's pump does its own rounds (a controller plugged in) at least as
// often.
const int kLongestWait = 200;

}  // namespace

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

void SdlBackend::PumpAndHandle() {
    SDL_PumpEvents();
    lastPumpMs_ = NowMs();
    HandleQueuedEvents();
}

void SdlBackend::WaitForEvents(int timeout) {
    // SDL's own wait off X11, and while controllers are attached: only its
    // pump reads them.
    int got = SDL_NumJoysticks() > 0 ? -1 : X11WaitForInput(window_, EndWakeFd(), timeout);
    if (got < 0) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeout)) {
            // The wait pumped just now: the rest of what it read is queued.
            Handle(event);
            HandleQueuedEvents();
        }
        return;
    }
    if (got > 0 || static_cast<int32_t>(NowMs() - lastPumpMs_) >= kLongestWait) PumpAndHandle();
}

void SdlBackend::Wait(uint32_t deadline) {
    queued_ = false;
    if (!headless_ && InputMayBeWaiting()) PumpAndHandle();
    for (;;) {
        if (!headless_ && DisplayLost()) {
            headless_ = true;
            QueueEnd(false);
        }
        // The signal's event may still be on its way into the queue.
        if (EndSignalled()) QueueEnd(false);
        if (queued_) return;
        if (headless_) {
            WaitWithoutDisplay(deadline);
            return;
        }
        uint32_t now = NowMs();
        int timeout = plat::WaitTimeoutMs(deadline, now);
        if (timeout == 0) return;
        if (timeout < 0 || timeout > kLongestWait) timeout = kLongestWait;
        if (modal_ && FocusedEdit() &&
            widgets::BlinkCaret(now, &modal_->caretOn, &modal_->nextBlink, &timeout))
            RenderModal();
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
    SDL_Delay(ms);
}

}  // namespace sdlplat
