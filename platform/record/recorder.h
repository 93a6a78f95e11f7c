// Records a run at the backend's boundary: a backend around the real one
// that forwards every call and logs, in the order the program makes them,
// each answer that carries data, each call during which input may be queued,
// the input queued, and the opens of the files in the Windows directory with
// their bytes. The program is deterministic given these, so the log replays
// the run exactly (see Player).
#ifndef TUMBRAVU_PLATFORM_RECORD_RECORDER_H
#define TUMBRAVU_PLATFORM_RECORD_RECORDER_H

#include <functional>
#include <map>
#include <string>

#include "platform/core/backend.h"
#include "platform/record/format.h"

namespace record {

class Recorder : public plat::Backend, private plat::InputTap, private plat::FileTap {
  public:
    // `inner` does the work; it outlives the recorder.
    explicit Recorder(plat::Backend *inner);
    ~Recorder() override;

    // Takes the core's input and its file opens in view; the recorder must
    // be the backend in use (plat::SetBackend) from then on.
    void Start();
    void Stop();

    // The body of the run so far, whole (see format.h).
    std::string Body() const { return writer_.Finished(); }

    // Told after a handle that wrote to a file of the Windows directory has
    // closed: its name, its bytes at that handle's open and its bytes now.
    std::function<void(const std::string &name, const std::string &before,
                       const std::string &after)>
        fileWritten;

    // Told of every present before the inner backend is, for a program that
    // keeps its last picture.
    std::function<void(const plat::Surface &client)> presented;

    // --- plat::Backend ---
    uint32_t NowMs() override;
    int64_t UnixSeconds() override;
    void Wait(uint32_t deadline) override;
    void Sleep(uint32_t ms) override;
    void WindowCreated(const plat::WindowInfo &info) override;
    void WindowDestroyed() override;
    void Present(const plat::Surface &client) override {
        if (presented) presented(client);
        inner_->Present(client);
    }
    bool WantsChangedPart() const override { return inner_->WantsChangedPart(); }
    void MenuChanged(const std::vector<plat::MenuNode> &bar) override { inner_->MenuChanged(bar); }
    void ModalOpened(const plat::ModalView &view) override;
    void ModalChanged(const plat::ModalView &view) override;
    void ModalClosed() override;
    void PlaySound(const plat::SoundClip &clip, bool loop, bool wait) override;
    void StopSound() override { inner_->StopSound(); }
    std::string ClipboardText() override;
    void SetClipboardText(const std::string &utf8) override { inner_->SetClipboardText(utf8); }
    std::string PrimarySelectionText() override;
    void SetPrimarySelectionText(const std::string &utf8) override {
        inner_->SetPrimarySelectionText(utf8);
    }
    void Journal(const std::string &name, const std::vector<int64_t> &args, const std::string &text,
                 const std::string &caption) override {
        inner_->Journal(name, args, text, caption);
    }

  private:
    // --- plat::InputTap ---
    bool Take(const plat::InputEvent &event) override;
    // --- plat::FileTap ---
    bool BeforeOpen(const std::string &path, const std::string &name, DWORD *error) override;
    void Opened(const std::string &path, const std::string &name, DWORD error) override;
    void Closed(const std::string &path, const std::string &name, bool wrote) override;

    void Mark(Entry::Kind kind, int64_t value = 0);

    plat::Backend *inner_;
    BodyWriter writer_;
    bool started_ = false;
    bool existedBeforeOpen_ = false;
    std::map<std::string, std::string> bytesAtOpen_;  // by name
};

// The whole of a file's bytes; false when it cannot be read.
bool ReadWholeFile(const std::string &path, std::string *bytes);

}  // namespace record

#endif
