#include "platform/record/recorder.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace record {

bool ReadWholeFile(const std::string &path, std::string *bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

Recorder::Recorder(plat::Backend *inner) : inner_(inner) {}

Recorder::~Recorder() {
    Stop();
}

void Recorder::Start() {
    if (started_) return;
    started_ = true;
    if (writer_.Bytes().empty()) Mark(Entry::Start, inner_->NowMs());
    plat::SetInputTap(this);
    plat::SetFileTap(this);
}

void Recorder::Stop() {
    if (!started_) return;
    started_ = false;
    plat::SetInputTap(nullptr);
    plat::SetFileTap(nullptr);
}

void Recorder::Mark(Entry::Kind kind, int64_t value) {
    Entry e;
    e.kind = kind;
    e.value = value;
    writer_.Add(e);
}

uint32_t Recorder::NowMs() {
    uint32_t now = inner_->NowMs();
    Mark(Entry::Now, now);
    return now;
}

int64_t Recorder::UnixSeconds() {
    int64_t seconds = inner_->UnixSeconds();
    Mark(Entry::Calendar, seconds);
    return seconds;
}

// The mark goes first: input the call queues is logged after it.
void Recorder::Wait(uint32_t deadline) {
    Mark(Entry::Wait);
    inner_->Wait(deadline);
}

void Recorder::Sleep(uint32_t ms) {
    Mark(Entry::Sleep, ms);
    inner_->Sleep(ms);
}

void Recorder::WindowCreated(const plat::WindowInfo &info) {
    Mark(Entry::WindowCreated);
    inner_->WindowCreated(info);
}

void Recorder::WindowDestroyed() {
    Mark(Entry::WindowDestroyed);
    inner_->WindowDestroyed();
}

void Recorder::ModalOpened(const plat::ModalView &view) {
    Mark(Entry::ModalOpened);
    inner_->ModalOpened(view);
}

void Recorder::ModalChanged(const plat::ModalView &view) {
    Mark(Entry::ModalChanged);
    inner_->ModalChanged(view);
}

void Recorder::ModalClosed() {
    Mark(Entry::ModalClosed);
    inner_->ModalClosed();
}

void Recorder::PlaySound(const plat::SoundClip &clip, bool loop, bool wait) {
    Mark(Entry::PlaySound, (loop ? 1 : 0) | (wait ? 2 : 0));
    inner_->PlaySound(clip, loop, wait);
}

std::string Recorder::ClipboardText() {
    Entry e;
    e.kind = Entry::ClipboardText;
    e.text = inner_->ClipboardText();
    writer_.Add(e);
    return e.text;
}

std::string Recorder::PrimarySelectionText() {
    Entry e;
    e.kind = Entry::PrimaryText;
    e.text = inner_->PrimarySelectionText();
    writer_.Add(e);
    return e.text;
}

bool Recorder::Take(const plat::InputEvent &event) {
    Entry e;
    e.kind = Entry::Input;
    e.input = event;
    writer_.Add(e);
    return false;
}

bool Recorder::BeforeOpen(const std::string &path, const std::string &name, DWORD *error) {
    (void)name, (void)error;
    struct stat st;
    existedBeforeOpen_ = stat(path.c_str(), &st) == 0;
    return false;
}

// The bytes are read once the open holds the file, so that no other copy of
// the program changes them between the read and the open.
void Recorder::Opened(const std::string &path, const std::string &name, DWORD error) {
    Entry e;
    e.kind = Entry::FileOpen;
    e.text = name;
    e.value = error;
    if (error == 0) {
        ReadWholeFile(path, &e.bytes);
        // A file the open made is empty. One with bytes was there before,
        // also when a shared store (SetSharedFiles) brought it only with the
        // open's claim, after the look before the open.
        e.existed = existedBeforeOpen_ || !e.bytes.empty();
        bytesAtOpen_[name] = e.bytes;
    }
    writer_.Add(e);
}

void Recorder::Closed(const std::string &path, const std::string &name, bool wrote) {
    if (!wrote || !fileWritten) return;
    std::string after;
    if (!ReadWholeFile(path, &after)) return;
    fileWritten(name, bytesAtOpen_[name], after);
}

}  // namespace record
