// Time, and the wait for input that also blinks the caret of an open dialog;
// a display that breaks meanwhile ends the program.
#include <ctime>

#include "platform/sdl/end_signals.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/x11_errors.h"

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

void SdlBackend::Wait(uint32_t deadline) {
    queued_ = false;
    SDL_Event event;
    if (!headless_) {
        while (SDL_PollEvent(&event)) Handle(event);
    }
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
        // SDL's wait goes on polling a broken X connection until its
        // timeout (for ever without one), so no wait is longer than this:
        // a display that has gone is seen within it.
        const int kLongestWait = 200;
        if (timeout < 0 || timeout > kLongestWait) timeout = kLongestWait;
        if (modal_ && FocusedEdit() &&
            widgets::BlinkCaret(now, &modal_->caretOn, &modal_->nextBlink, &timeout))
            RenderModal();
        if (uint32_t repeat = gamepads_.NextRepeat()) {
            int32_t toRepeat = static_cast<int32_t>(repeat - now);
            if (toRepeat <= 0) {
                gamepads_.Repeat(now);
                continue;  // the repeat is queued input
            }
            if (timeout < 0 || toRepeat < timeout) timeout = toRepeat;
        }
        int got = SDL_WaitEventTimeout(&event, timeout);
        if (got) {
            Handle(event);
            while (SDL_PollEvent(&event)) Handle(event);
        }
    }
}

void SdlBackend::Sleep(uint32_t ms) {
    Trace("sleep %u", static_cast<unsigned>(ms));
    SDL_Delay(ms);
}

}  // namespace sdlplat
