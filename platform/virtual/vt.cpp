// The headless backend: virtual milliseconds, scripted input, frames in
// memory and a journal of the platform calls.
#include "platform/virtual/vt.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <stdlib.h>

#include "platform/core/core.h"
#include "platform/core/formats.h"

namespace vt {

namespace {

// After the end time, the close is repeated this often while the program
// goes on (a box may take the first one), and given up after this many.
const uint32_t kCloseRepeatMs = 1000;
const int kMaxCloses = 10;

bool Before(uint32_t a, uint32_t b) {
    return static_cast<int32_t>(a - b) < 0;
}

struct Scripted {
    uint32_t at = 0;
    uint64_t order = 0;
    int modalDepth = 0;  // > 0: an answer to the modal open at that depth
    plat::InputEvent event;
};

struct Answer {
    bool ok = false;
    std::string text;  // code page 932
    std::function<void()> whileOpen;
};

// Earlier time first; of two at one time, the one scheduled first.
bool Sooner(const Scripted &a, const Scripted &b) {
    if (a.at != b.at) return Before(a.at, b.at);
    return a.order < b.order;
}

class VirtualBackend : public plat::Backend {
  public:
    uint32_t clock = 0;
    int64_t calendar = 0;
    // Scripted input by time, then by order of scripting; answers to open
    // modals apart, as they are few and go when their modal closes.
    std::deque<Scripted> script;
    std::vector<Scripted> modalAnswers;
    std::function<bool()> feed;  // reads more of the script on demand
    uint64_t nextOrder = 0;
    std::vector<Call> journal;
    std::function<void(const Call &)> journalSink;
    Frame frame;  // the last present's pixels, reused from present to present
    bool hasEnd = false;
    uint32_t endTime = 0;
    int closesSent = 0;
    uint32_t lastClose = 0;
    int deadlocks = 0;
    uint32_t boxDelay = 0;
    bool dialogsToInput = false;
    std::deque<Answer> answers;
    std::function<void(const Frame &)> presentHook;
    std::vector<plat::MenuNode> menuBar;
    int modalDepth = 0;
    int modalsShown = 0;
    std::string windowsDir;

    void Clear() {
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

    void Schedule(uint32_t at, const plat::InputEvent &event, int depth = 0) {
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
    void Refill() {
        while (feed && (script.empty() || !Before(clock, script.back().at))) {
            if (!feed()) feed = nullptr;
        }
    }

    // The input due next of both queues, or null. At one time the script's
    // input goes before an answer, as when all of it was scheduled first.
    const Scripted *Next() {
        Refill();
        const Scripted *a = script.empty() ? nullptr : &script.front();
        const Scripted *b = modalAnswers.empty() ? nullptr : &modalAnswers.front();
        if (!a) return b;
        if (!b) return a;
        return Before(b->at, a->at) ? b : a;
    }

    void PopNext(const Scripted *next) {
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
    bool DeliverDue() {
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

    void Close() {
        plat::InputEvent close;
        close.type = plat::InputEvent::Close;
        plat::QueueInput(close);
    }

    void Note(const char *name) { Journal(name, {}, std::string(), std::string()); }

    // --- plat::Backend ---
    uint32_t NowMs() override { return clock; }
    int64_t UnixSeconds() override { return calendar + clock / 1000; }

    void Wait(uint32_t deadline) override {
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

    void Sleep(uint32_t ms) override {
        clock += ms;
        DeliverDue();
    }

    void WindowCreated(const plat::WindowInfo &info) override { (void)info; }
    void WindowDestroyed() override {}

    void Present(const plat::Surface &client) override {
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

    void MenuChanged(const std::vector<plat::MenuNode> &bar) override { menuBar = bar; }

    void ModalOpened(const plat::ModalView &view) override {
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

    void ModalChanged(const plat::ModalView &view) override { (void)view; }

    void ModalClosed() override {
        // Answers not yet given belong to the closed modal alone.
        modalAnswers.erase(
            std::remove_if(modalAnswers.begin(), modalAnswers.end(),
                           [this](const Scripted &s) { return s.modalDepth >= modalDepth; }),
            modalAnswers.end());
        if (modalDepth > 0) --modalDepth;
    }

    void PlaySound(const plat::SoundClip &clip, bool loop, bool wait) override {
        (void)loop;
        if (!wait) return;
        clock += plat::ClipDurationMs(clip);
        DeliverDue();
    }

    void StopSound() override {}

    void Journal(const std::string &name, const std::vector<int64_t> &args, const std::string &text,
                 const std::string &caption) override {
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
};

VirtualBackend &Instance() {
    static VirtualBackend backend;
    if (plat::CurrentBackend() != &backend) plat::SetBackend(&backend);
    return backend;
}

// The temporary Windows directory of the current run, removed with the next
// Reset and at exit.
struct TempDir {
    std::string path;
    void Remove() {
        if (path.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        path.clear();
    }
    ~TempDir() { Remove(); }
};

TempDir &Temp() {
    static TempDir dir;
    return dir;
}

plat::InputEvent Event(plat::InputEvent::Type type) {
    plat::InputEvent event;
    event.type = type;
    return event;
}

bool Checked(const std::vector<plat::MenuNode> &nodes, UINT id, bool *found) {
    for (const plat::MenuNode &node : nodes) {
        if (!node.children.empty()) {
            bool checked = Checked(node.children, id, found);
            if (*found) return checked;
        } else if (!node.separator && node.id == id) {
            *found = true;
            return node.checked;
        }
    }
    return false;
}

}  // namespace

void Reset() {
    VirtualBackend &backend = Instance();
    plat::ResetCore();
    plat::SetBlitJournal(false);
    backend.Clear();
    Temp().Remove();
    const char *base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tumbravu-vt-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) {
        Temp().path = buffer.data();
        SetWindowsDir(Temp().path);
    }
}

uint32_t Now() {
    return Instance().clock;
}
void SetCalendarTime(int64_t unixSeconds) {
    Instance().calendar = unixSeconds;
}

void KeyDown(uint32_t at, UINT vk) {
    plat::InputEvent event = Event(plat::InputEvent::KeyDown);
    event.vk = vk;
    Instance().Schedule(at, event);
}

void KeyUp(uint32_t at, UINT vk) {
    plat::InputEvent event = Event(plat::InputEvent::KeyUp);
    event.vk = vk;
    Instance().Schedule(at, event);
}

void HoldKey(uint32_t at, UINT vk, uint32_t until, uint32_t delay, uint32_t rate) {
    KeyDown(at, vk);
    if (rate == 0) rate = 1;
    plat::InputEvent repeat = Event(plat::InputEvent::KeyDown);
    repeat.vk = vk;
    repeat.repeat = true;
    for (uint32_t t = at + delay; Before(t, until); t += rate) Instance().Schedule(t, repeat);
    KeyUp(until, vk);
}

void MouseDown(uint32_t at, int x, int y) {
    plat::InputEvent event = Event(plat::InputEvent::MouseDown);
    event.x = x;
    event.y = y;
    Instance().Schedule(at, event);
}

void MouseUp(uint32_t at, int x, int y) {
    plat::InputEvent event = Event(plat::InputEvent::MouseUp);
    event.x = x;
    event.y = y;
    Instance().Schedule(at, event);
}

void MenuCommand(uint32_t at, UINT id) {
    plat::InputEvent event = Event(plat::InputEvent::Command);
    event.id = id;
    Instance().Schedule(at, event);
}

void CloseWindow(uint32_t at) {
    Instance().Schedule(at, Event(plat::InputEvent::Close));
}

void EndSession(uint32_t at, bool windowGone) {
    plat::InputEvent event = Event(plat::InputEvent::End);
    event.id = windowGone ? 1 : 0;
    Instance().Schedule(at, event);
}

void EditPress(uint32_t at, int id, int utf8Offset, int clicks) {
    plat::InputEvent event = Event(plat::InputEvent::EditPress);
    event.id = static_cast<UINT>(id);
    event.offset = utf8Offset;
    event.clicks = clicks;
    Instance().Schedule(at, event);
}

void EditDrag(uint32_t at, int id, int utf8Offset) {
    plat::InputEvent event = Event(plat::InputEvent::EditDrag);
    event.id = static_cast<UINT>(id);
    event.offset = utf8Offset;
    Instance().Schedule(at, event);
}

void EditPastePrimary(uint32_t at, int id, int utf8Offset) {
    plat::InputEvent event = Event(plat::InputEvent::EditPaste);
    event.id = static_cast<UINT>(id);
    event.offset = utf8Offset;
    Instance().Schedule(at, event);
}

void SetClipboard(const std::string &utf8) {
    Instance().SetClipboardText(utf8);
}

std::string Clipboard() {
    return Instance().ClipboardText();
}

void SetPrimarySelection(const std::string &utf8) {
    Instance().SetPrimarySelectionText(utf8);
}

std::string PrimarySelection() {
    return Instance().PrimarySelectionText();
}

void FeedInput(std::function<bool()> more) {
    Instance().feed = std::move(more);
}

void SetBoxDelay(uint32_t ms) {
    Instance().boxDelay = ms;
}

void AnswerDialog(const std::string &typedCp932, std::function<void()> whileOpen) {
    Answer answer;
    answer.ok = true;
    answer.text = typedCp932;
    answer.whileOpen = std::move(whileOpen);
    Instance().answers.push_back(answer);
}

void CancelDialog() {
    Instance().answers.push_back(Answer());
}

void TypeText(uint32_t at, const std::string &typedCp932) {
    plat::InputEvent event = Event(plat::InputEvent::Text);
    event.text = plat::Cp932ToUtf8(typedCp932.data(), typedCp932.size());
    Instance().Schedule(at, event);
}

void LeaveDialogsToInput(bool on) {
    Instance().dialogsToInput = on;
}

void SetEndTime(uint32_t ms) {
    VirtualBackend &backend = Instance();
    backend.hasEnd = true;
    backend.endTime = ms;
    backend.closesSent = 0;
}

void Pump(uint32_t until) {
    Instance();
    plat::PumpUntil(until);
}

const std::vector<Call> &Journal() {
    return Instance().journal;
}

std::vector<Call> JournalOf(const std::string &name) {
    std::vector<Call> out;
    for (const Call &call : Instance().journal) {
        if (call.name == name) out.push_back(call);
    }
    return out;
}

void JournalTo(std::function<void(const Call &)> sink) {
    Instance().journalSink = std::move(sink);
}

void ClearJournal() {
    Instance().journal.clear();
}
void JournalBlits(bool on) {
    plat::SetBlitJournal(on);
}
int LiveDCs() {
    return plat::LiveMemoryDcs();
}
int LiveBitmaps() {
    return plat::LiveBitmapCount();
}

int ModalsShown() {
    return Instance().modalsShown;
}

Frame Screen() {
    Frame frame;
    frame.time = Instance().clock;
    frame.width = 0;
    frame.height = 0;
    plat::Surface surface;
    if (plat::MainSurface(&surface) && surface.pixels) {
        frame.width = surface.width;
        frame.height = surface.height;
        frame.pixels.assign(surface.pixels,
                            surface.pixels + static_cast<size_t>(surface.width) * surface.height);
    }
    return frame;
}

void OnPresent(std::function<void(const Frame &)> hook) {
    Instance().presentHook = std::move(hook);
}

bool WritePng(const Frame &frame, const std::string &path) {
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() != static_cast<size_t>(frame.width) * frame.height) {
        return false;
    }
    return plat::WritePngFile(path, frame.width, frame.height, frame.pixels.data());
}

std::string WindowsDir() {
    return Instance().windowsDir;
}

void SetWindowsDir(const std::string &dir) {
    Instance().windowsDir = dir;
    plat::SetWindowsDirectory(dir);
}

bool MenuItemChecked(UINT id) {
    bool found = false;
    return Checked(Instance().menuBar, id, &found);
}

}  // namespace vt
