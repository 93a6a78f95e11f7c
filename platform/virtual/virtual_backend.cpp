// The virtual backend's workings: the scripted input's two queues, the
// clock that jumps to the next thing due, and what each platform call leaves.
#include "platform/virtual/virtual_backend.h"

#include <algorithm>

#include "platform/core/formats.h"

namespace vt {

namespace {

// After the end time, the close is repeated this often while the program
// goes on (a box may take the first one), and given up after this many.
const uint32_t kCloseRepeatMs = 1000;
const int kMaxCloses = 10;

// Earlier time first; of two at one time, the one scheduled first.
bool Sooner(const Scripted &a, const Scripted &b) {
    if (a.at != b.at) return Before(a.at, b.at);
    return a.order < b.order;
}

}  // namespace

void VirtualBackend::Clear() {
    clock = 0;
    calendar = 0;
    script.clear();
    modalAnswers.clear();
    feed = nullptr;
    nextOrder = 0;
    journal.clear();
    journalSink = nullptr;
    hasEnd = false;
    endTime = 0;
    closesSent = 0;
    lastClose = 0;
    deadlocks = 0;
    boxDelay = 0;
    dialogsToInput = false;
    answers.clear();
    presentHook = nullptr;
    menuBar.clear();
    modalDepth = 0;
    modalsShown = 0;
    SetClipboardText(std::string());
}

void VirtualBackend::Schedule(uint32_t at, const plat::InputEvent &event, int depth) {
    Scripted entry;
    entry.at = at;
    entry.order = nextOrder++;
    entry.modalDepth = depth;
    entry.event = event;
    if (depth > 0) {
        auto pos = std::upper_bound(modalAnswers.begin(), modalAnswers.end(), entry, Sooner);
        modalAnswers.insert(pos, std::move(entry));
        return;
    }
    // A script is written in time order: it is appended in constant time.
    if (script.empty() || !Before(entry.at, script.back().at)) {
        script.push_back(std::move(entry));
        return;
    }
    auto pos = std::upper_bound(script.begin(), script.end(), entry, Sooner);
    script.insert(pos, std::move(entry));
}

// Reads on until the script holds an input later than now, so that all
// that is due is there, and the next one to come.
void VirtualBackend::Refill() {
    while (feed && (script.empty() || !Before(clock, script.back().at))) {
        if (!feed()) feed = nullptr;
    }
}

// The input due next of both queues, or null. At one time the script's
// input goes before an answer, as when all of it was scheduled first.
const Scripted *VirtualBackend::Next() {
    Refill();
    const Scripted *a = script.empty() ? nullptr : &script.front();
    const Scripted *b = modalAnswers.empty() ? nullptr : &modalAnswers.front();
    if (!a) return b;
    if (!b) return a;
    return Before(b->at, a->at) ? b : a;
}

void VirtualBackend::PopNext(const Scripted *next) {
    if (!modalAnswers.empty() && next == &modalAnswers.front()) {
        modalAnswers.erase(modalAnswers.begin());
    } else {
        script.pop_front();
    }
}

// Hands every input whose time has come to the core. A menu choice that
// comes due while a box or dialog is open is refused, as the disabled
// main window refuses its menu; one that comes due while the program is
// busy waits in the queue for the next read of input, with the keys.
bool VirtualBackend::DeliverDue() {
    bool any = false;
    for (const Scripted *next = Next(); next && !Before(clock, next->at); next = Next()) {
        const plat::InputEvent &event = next->event;
        if (event.type != plat::InputEvent::Command || modalDepth == 0) {
            plat::QueueInput(event);
        }
        PopNext(next);
        any = true;
    }
    return any;
}

void VirtualBackend::Close() {
    plat::InputEvent close;
    close.type = plat::InputEvent::Close;
    plat::QueueInput(close);
}

void VirtualBackend::Wait(uint32_t deadline) {
    if (DeliverDue()) return;
    bool timed = deadline != plat::kNoDeadline;
    if (timed && !Before(clock, deadline)) return;  // a poll
    if (const Scripted *due = Next()) {
        uint32_t next = due->at;
        // Input due at the deadline itself is there when the loop looks.
        clock = !timed || Before(next, deadline) ? next : deadline;
        DeliverDue();
        return;
    }
    if (hasEnd) {
        uint32_t closeAt = closesSent == 0 ? endTime : lastClose + kCloseRepeatMs;
        if (timed && Before(deadline, closeAt)) {
            clock = deadline;
            return;
        }
        if (Before(clock, closeAt)) clock = closeAt;
        lastClose = clock;
        if (++closesSent > kMaxCloses) {
            Note("Deadlock");
            plat::ForceQuit(0);
        } else {
            Close();
        }
        return;
    }
    if (timed) {
        clock = deadline;
        return;
    }
    // Nothing will ever come: close, so that no test waits forever, and
    // end the loop if even that does not help.
    Note("Deadlock");
    if (++deadlocks > 3) {
        plat::ForceQuit(0);
    } else {
        Close();
    }
}

void VirtualBackend::Sleep(uint32_t ms) {
    clock += ms;
    DeliverDue();
}

void VirtualBackend::Present(const plat::Surface &client) {
    if (!presentHook) return;
    frame.time = clock;
    frame.width = client.width;
    frame.height = client.height;
    frame.pixels.assign(client.pixels,
                        client.pixels + static_cast<size_t>(client.width) * client.height);
    // The hook may replace itself from within.
    std::function<void(const Frame &)> hook = presentHook;
    hook(frame);
}

void VirtualBackend::ModalOpened(const plat::ModalView &view) {
    ++modalsShown;
    ++modalDepth;
    plat::InputEvent press;
    press.type = plat::InputEvent::ModalButton;
    if (view.kind == plat::ModalView::MessageBox) {
        press.id = IDOK;
        Schedule(clock + boxDelay, press, modalDepth);
        return;
    }
    Answer answer;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    } else if (dialogsToInput) {
        return;
    }
    if (answer.whileOpen) answer.whileOpen();
    if (answer.ok) {
        plat::InputEvent typed;
        typed.type = plat::InputEvent::Text;
        typed.text = plat::Cp932ToUtf8(answer.text.data(), answer.text.size());
        Schedule(clock, typed, modalDepth);
    }
    press.id = answer.ok ? IDOK : IDCANCEL;
    Schedule(clock, press, modalDepth);
}

void VirtualBackend::ModalClosed() {
    // Answers not yet given belong to the closed modal alone.
    modalAnswers.erase(
        std::remove_if(modalAnswers.begin(), modalAnswers.end(),
                       [this](const Scripted &s) { return s.modalDepth >= modalDepth; }),
        modalAnswers.end());
    if (modalDepth > 0) --modalDepth;
}

void VirtualBackend::PlaySound(const plat::SoundClip &clip, bool loop, bool wait) {
    (void)loop;
    if (!wait) return;
    clock += plat::ClipDurationMs(clip);
    DeliverDue();
}

void VirtualBackend::Journal(const std::string &name, const std::vector<int64_t> &args,
                             const std::string &text, const std::string &caption) {
    Call call;
    call.time = clock;
    call.name = name;
    call.args = args;
    call.text = text;
    call.caption = caption;
    if (journalSink) {
        journalSink(call);
    } else {
        journal.push_back(std::move(call));
    }
}

VirtualBackend &Instance() {
    static VirtualBackend backend;
    if (plat::CurrentBackend() != &backend) plat::SetBackend(&backend);
    return backend;
}

}  // namespace vt
