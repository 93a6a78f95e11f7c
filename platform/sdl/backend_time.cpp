// Time, and the wait for input that also blinks the caret of an open dialog.
#include <ctime>

#include "platform/sdl/sdl_backend.h"

namespace sdlplat {

uint32_t SdlBackend::NowMs() {
    return SDL_GetTicks();
}

int64_t SdlBackend::UnixSeconds() {
    return static_cast<int64_t>(std::time(nullptr));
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
        if (uint32_t repeat = gamepads_.NextRepeat()) {
            int32_t toRepeat = static_cast<int32_t>(repeat - now);
            if (toRepeat <= 0) {
                gamepads_.Repeat(now);
                continue;  // the repeat is queued input
            }
            if (timeout < 0 || toRepeat < timeout) timeout = toRepeat;
        }
        int got = timeout < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout);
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
