// The backend in use, the core's state and the handle tables.
#include "platform/core/core.h"

namespace plat {

namespace {
// Kept outside Core, so ResetCore leaves the backend in place; the pointer is borrowed and never
// deleted here.
Backend *gBackend = nullptr;
Core *gCore = nullptr;
}  // namespace

void SetBackend(Backend *backend) {
    gBackend = backend;
}
Backend *CurrentBackend() {
    return gBackend;
}

Core &State() {
    // Made on first use, so input can be queued and handles looked up before any ResetCore.
    if (!gCore) gCore = new Core();
    return *gCore;
}

void ResetCore() {
    // Sound stops while the old core still exists. From the delete until the new core is stored,
    // gCore dangles, so nothing may call State() in between.
    StopAllSound();
    delete gCore;
    gCore = new Core();
    GdiChanged();
}

namespace {
InputTap *gInputTap = nullptr;
}

void SetInputTap(InputTap *tap) {
    gInputTap = tap;
}

void QueueInput(const InputEvent &event) {
    // The tap sees the event first; when Take returns true, the event never reaches the queue.
    if (gInputTap && gInputTap->Take(event)) return;
    QueueInputPastTap(event);
}

void QueueInputPastTap(const InputEvent &event) {
    QueueEntry entry;
    entry.isInput = true;
    entry.input = event;
    // Appended at the back, so inputs keep the order in which they arrived.
    State().queue.push_back(entry);
}

namespace {
bool gBlitJournal = false;
}

void SetBlitJournal(bool on) {
    gBlitJournal = on;
}

bool BlitJournalOn() {
    return gBlitJournal;
}

void JournalCall(const char *name, std::vector<int64_t> args, const std::string &text,
                 const std::string &caption) {
    if (gBackend) gBackend->Journal(name, args, text, caption);
}

uint32_t Now() {
    return gBackend ? gBackend->NowMs() : 0;
}

Window *LookupWindow(HWND hwnd) {
    uintptr_t key = reinterpret_cast<uintptr_t>(hwnd);
    auto &windows = State().windows;
    auto it = windows.find(key);
    // A window can stay in the table after it has died; its handle then counts as unknown.
    if (it == windows.end() || !it->second->alive) return nullptr;
    return it->second.get();
}

Bitmap *FindBitmap(HGDIOBJ object) {
    auto &bitmaps = State().bitmaps;
    auto it = bitmaps.find(reinterpret_cast<uintptr_t>(object));
    // Points into the table itself, so changes made through it last, and it must not outlive the
    // entry or a ResetCore.
    return it == bitmaps.end() ? nullptr : &it->second;
}

DeviceContext *FindDc(HDC dc) {
    auto &dcs = State().dcs;
    auto it = dcs.find(reinterpret_cast<uintptr_t>(dc));
    return it == dcs.end() ? nullptr : &it->second;
}

Menu *FindMenu(HMENU menu) {
    auto &menus = State().menus;
    auto it = menus.find(reinterpret_cast<uintptr_t>(menu));
    return it == menus.end() ? nullptr : &it->second;
}

int LiveMemoryDcs() {
    return State().liveMemoryDcs;
}
int LiveBitmapCount() {
    return State().liveBitmaps;
}

}  // namespace plat
