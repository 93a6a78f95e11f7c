// Time from the page's clock (which stands still while the page is hidden),
// and the wait for input that also blinks the caret of an open dialog.
#include <ctime>

#include "platform/web/web_backend.h"

namespace webplat {

WebBackend::WebBackend() : tracker_(&layout_) {}

uint32_t WebBackend::NowMs() {
    return static_cast<uint32_t>(static_cast<uint64_t>(PageNowMs()));
}

int64_t WebBackend::UnixSeconds() {
    return static_cast<int64_t>(std::time(nullptr));
}

void WebBackend::Queue(const plat::InputEvent &event) {
    queued_ = true;
    plat::QueueInput(event);
}

// The tab is going: the program ends as on a signal, once; an open name
// dialog keeps what was typed.
void WebBackend::QueueEnd() {
    if (endQueued_) return;
    endQueued_ = true;
    plat::InputEvent e;
    e.type = plat::InputEvent::End;
    Queue(e);
}

void WebBackend::Drain() {
    for (;;) {
        PageEvent e = PageTake();
        if (e.type == PageEvent::None) break;
        Handle(e);
    }
    TellKeyMode();
}

void WebBackend::Wait(uint32_t deadline) {
    queued_ = false;
    // A loop need not be heard while the program waits for input alone
    // (paused): the audio context then rests.
    PageSetIdle(deadline == plat::kNoDeadline);
    Drain();
    while (!queued_) {
        if (PageLeaving()) {
            QueueEnd();
            // Every wait ends at once now, until the program has run its
            // close path.
            return;
        }
        uint32_t now = NowMs();
        int timeout = plat::WaitTimeoutMs(deadline, now);
        if (timeout == 0) return;
        if (modal_ && FocusedEdit() &&
            widgets::BlinkCaret(now, &modal_->caretOn, &modal_->nextBlink, &timeout))
            DrawOverlay();
        PageWaitForInput(timeout);
        Drain();
    }
}

void WebBackend::Sleep(uint32_t ms) {
    PageSleep(ms);
}

}  // namespace webplat
