// The test API over the virtual backend: scripting input and answers,
// reading the journal and the frames, and each run's own Windows directory.
#include "platform/virtual/vt.h"

#include <filesystem>
#include <stdlib.h>

#include "platform/core/core.h"
#include "platform/core/formats.h"
#include "platform/virtual/temp_folder.h"
#include "platform/virtual/virtual_backend.h"

namespace vt {

namespace {

// The temporary Windows directory of the current run, removed with the next
// Reset and at exit.
struct TempDir {
    std::string path;
    void Remove() {
        // An empty path means that no folder is held, so Remove can be called repeatedly, by Reset
        // and then by the destructor.
        if (path.empty()) return;
        // Disarms the signal handler before the folder goes, so that a later signal does not act
        // on a path no longer in use.
        RemoveOnEndSignals(std::string());
        std::error_code ignored;
        // The overload with an error code reports file errors there instead of throwing, which
        // matters because the destructor comes through here. The path is forgotten even if
        // something could not be removed.
        std::filesystem::remove_all(path, ignored);
        path.clear();
    }
    ~TempDir() { Remove(); }
};

// Built at first use and destroyed at normal exit, which removes the last run's folder.
TempDir &Temp() {
    static TempDir dir;
    return dir;
}

plat::InputEvent Event(plat::InputEvent::Type type) {
    plat::InputEvent event;
    event.type = type;
    return event;
}

// Searches depth first and stops at the first match. `found` tells an unchecked item from an
// absent one, as both return false. A node with children is only descended into; its own id is not
// compared.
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

// Instance comes first, so that the core is reset with the virtual backend in use. Clear follows
// ResetCore, so anything journalled during that reset is dropped too. The old folder goes before a
// new one is made.
void Reset() {
    VirtualBackend &backend = Instance();
    plat::ResetCore();
    plat::SetBlitJournal(false);
    backend.Clear();
    Temp().Remove();
    const char *base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tumbravu-vt-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer ending
    // in a null.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) {
        Temp().path = buffer.data();
        RemoveOnEndSignals(Temp().path);
        SetWindowsDir(Temp().path);
    }
}

// Even this read goes through Instance and so puts the virtual backend in use; RunProgram relies
// on that.
uint32_t Now() {
    return Instance().clock;
}
// UnixSeconds adds the virtual clock to this value: set to 1000 while the clock stands at 5000 ms,
// it reads 1005 at once.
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
    // With a rate of 0 the loop below would never advance.
    if (rate == 0) rate = 1;
    plat::InputEvent repeat = Event(plat::InputEvent::KeyDown);
    repeat.vk = vk;
    repeat.repeat = true;
    // Held from 0 until 600 with delay 500 and rate 33, the key repeats at 500, 533, 566 and 599.
    // A repeat falling on `until` itself is left out, so the release comes last.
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

// Refill calls `more` until the script holds an input later than the clock. A function that keeps
// returning true without scheduling such an input would therefore keep it looping.
void FeedInput(std::function<bool()> more) {
    Instance().feed = std::move(more);
}

void SetBoxDelay(uint32_t ms) {
    Instance().boxDelay = ms;
}

// Answers queue up, and ModalOpened takes the front one for each dialog; message boxes use none.
// `whileOpen` runs before the text and the OK are scheduled.
void AnswerDialog(const std::string &typedCp932, std::function<void()> whileOpen) {
    Answer answer;
    answer.ok = true;
    answer.text = typedCp932;
    answer.whileOpen = std::move(whileOpen);
    Instance().answers.push_back(answer);
}

// A default Answer has `ok` false, so the dialog gets IDCANCEL and no text.
void CancelDialog() {
    Instance().answers.push_back(Answer());
}

// Unlike an answer's text, this goes into the main script at depth 0, so it is not discarded when
// a dialog closes.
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
    // Starting the count again makes the next close fall due at `ms` instead of one repeat
    // interval after the last. Wait sends up to ten closes before it forces the program to quit.
    backend.closesSent = 0;
}

void Pump(uint32_t until) {
    // Called for its effect alone: PumpUntil must find the virtual backend in use.
    Instance();
    plat::PumpUntil(until);
}

// This is the live journal, not a copy: further calls append to it and may invalidate iterators,
// and ClearJournal or Reset empties it. JournalOf returns copies that stay as they were.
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

// Only calls made from now on go to the sink; entries already in the journal stay there.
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

// Reads the main surface directly, not the backend's frame from the last present. With no surface
// the result is 0 by 0 without pixels, which WritePng refuses.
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
    // The pixel count must match the dimensions exactly, since the writer gets only a bare pointer
    // and the two sizes.
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() != static_cast<size_t>(frame.width) * frame.height) {
        return false;
    }
    return plat::WritePngFile(path, frame.width, frame.height, frame.pixels.data());
}

std::string WindowsDir() {
    return Instance().windowsDir;
}

// Sets both the backend's copy, which WindowsDir returns, and the platform's own, so the two
// agree. A directory given here is not deleted by Reset, which removes only the folder it made
// itself.
void SetWindowsDir(const std::string &dir) {
    Instance().windowsDir = dir;
    plat::SetWindowsDirectory(dir);
}

// Looks in the menu as MenuChanged last delivered it. An unknown id gives false, just like an
// unchecked item.
bool MenuItemChecked(UINT id) {
    bool found = false;
    return Checked(Instance().menuBar, id, &found);
}

}  // namespace vt
